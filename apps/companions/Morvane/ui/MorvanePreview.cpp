// The bill's print preview with its save-as-PDF action.
#include "Morvane/ui/MorvanePreview.h"

#include "Morvane/BillReportDocument.h"
#include "platform/desktop/RunningCopyMarker.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolBar>
#include <stdexcept>

namespace morvane {

// Serves both as the dialog's object name and as the name the marker answers to.
QString MorvanePreview::windowName()
{
    return QStringLiteral("TFormMorvane");
}

// The printer is set up before the dialog that uses it, and the marker comes last, so the probe is
// answered only once the window is complete.
MorvanePreview::MorvanePreview(BillReport report)
    : m_report(std::move(report)), m_printer(QPrinter::HighResolution)
{
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setDocName(BillReportDocument::title() + u' ' + m_report.billId);
    m_dialog = std::make_unique<QPrintPreviewDialog>(&m_printer);
    m_dialog->setObjectName(windowName());
    m_dialog->setWindowTitle(
        QStringLiteral("%1 %2 - 預覽列印").arg(BillReportDocument::title(), m_report.billId));
    m_dialog->resize(900, 800);
    // The dialog asks for painting whenever it needs the pages, so the bill may be laid out
    // several times from m_report, which must stay unchanged meanwhile.
    QObject::connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, m_dialog.get(),
                     [this](QPrinter *printer) {
                         // Nothing may leave a slot: a printer that cannot be painted on is reported.
                         try {
                             BillReportDocument::print(m_report, *printer);
                         } catch (const std::runtime_error &e) {
                             QMessageBox::warning(m_dialog.get(), BillReportDocument::title(),
                                                  QString::fromStdString(e.what()));
                         }
                     });
    // The save action is added to the dialog's own tool bar; if none is found, the preview works
    // without it.
    if (QToolBar *toolBar = m_dialog->findChild<QToolBar *>()) {
        toolBar->addSeparator();
        QAction *save = toolBar->addAction(QStringLiteral("另存PDF"));
        save->setObjectName(QStringLiteral("SavePdf"));
        save->setShortcut(QKeySequence::Save);
        // Reads the shortcut back in the desktop's notation, so the shortcut must be set first.
        save->setToolTip(
            QStringLiteral("另存PDF (%1)").arg(save->shortcut().toString(QKeySequence::NativeText)));
        QObject::connect(save, &QAction::triggered, m_dialog.get(), [this] { askAndSavePdf(); });
    }
    m_marker = std::make_unique<platform::RunningCopyMarker>(windowName());
}

MorvanePreview::~MorvanePreview()
{
    // The probe stops answering as the window goes.
    m_marker.reset();
    m_dialog.reset();
}

int MorvanePreview::exec()
{
    return m_dialog->exec();
}

// The marker exists from the end of the constructor until the destructor, so no null test is
// needed.
bool MorvanePreview::answersProbe() const
{
    return m_marker->isListening();
}

// The PDF is laid out afresh by writePdf() on an A4 page of its own, so paper or orientation
// chosen in the preview does not affect it.
bool MorvanePreview::savePdf(const QString &path)
{
    try {
        BillReportDocument::writePdf(m_report, path);
        return true;
    } catch (const std::runtime_error &e) {
        QMessageBox::warning(m_dialog.get(), m_dialog->windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
}

void MorvanePreview::askAndSavePdf()
{
    const QString path =
        QFileDialog::getSaveFileName(m_dialog.get(), QStringLiteral("另存PDF"),
                                     m_report.billId + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    // The path is empty when the clerk cancels. The result of savePdf() can be ignored, as it has
    // already shown its error.
    if (!path.isEmpty())
        savePdf(path);
}

} // namespace morvane
