// The terminal library's procedure, called by the bill form with no arguments inside its own
// process: ShowDlg shows the terminal dialog modally and returns when it closes.
#include "PT600Dll/ui/Pt600Dialog.h"
#include "platform/desktop/HostDirectory.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

extern "C" Q_DECL_EXPORT void ShowDlg(void)
{
    // Nothing may leave through the C boundary; a failure is told to the clerk here.
    try {
        pt600::Pt600Dialog dialog(platform::HostDirectory::path(), QApplication::activeWindow());
        dialog.exec();
    } catch (const std::exception &e) {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("盤點機讀取"),
                             QString::fromStdString(e.what()));
    }
}
