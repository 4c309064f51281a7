// The progress box of a long read.
#include "baseform/ui/QtProgressReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <limits>

namespace baseform {

namespace {

// The box counts in int; a total beyond it (not met in a list a data set holds) shows as busy.
int boxValue(qint64 rows)
{
    return int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

} // namespace

QtProgressReport::~QtProgressReport() = default;

void QtProgressReport::begin(const QString &label, std::optional<qint64> total)
{
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0,
                                                 total ? boxValue(*total) : 0, m_parent.data());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (m_parent)
        m_dialog->setWindowTitle(m_parent->window()->windowTitle());
    m_dialog->show();
    m_dialog->activateWindow();
    // The box takes the keyboard before the read goes on, so that Esc reaches it from the first
    // packet (activating a window is a round trip to the display); a display that does not
    // activate it within a moment still shows it, and its button still stops the read.
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!m_dialog->isActiveWindow() && waited.elapsed() < 250);
}

bool QtProgressReport::advance(qint64 done, std::optional<qint64> total)
{
    if (!m_dialog)
        return true;
    if (total && m_dialog->maximum() != boxValue(*total))
        m_dialog->setMaximum(boxValue(*total));
    if (m_dialog->maximum() > 0)
        m_dialog->setValue(boxValue(std::min(done, qint64(m_dialog->maximum()))));
    // The clicks and keys on the box (Esc) are taken between two packets.
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void QtProgressReport::end()
{
    m_dialog.reset();
}

} // namespace baseform
