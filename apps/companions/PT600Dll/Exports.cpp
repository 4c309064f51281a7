// The terminal library's procedure, called by the bill form with no arguments inside its own
// process: ShowDlg shows the terminal dialog modally and returns when it closes.
#include "Common/ui/ProcedureBoundary.h"
#include "PT600Dll/ui/Pt600Dialog.h"
#include "platform/desktop/HostDirectory.h"

#include <QApplication>

extern "C" Q_DECL_EXPORT void ShowDlg(void)
{
    companions::runProcedure(QStringLiteral("盤點機讀取"), [] {
        pt600::Pt600Dialog dialog(platform::HostDirectory::path(), QApplication::activeWindow());
        dialog.exec();
    });
}
