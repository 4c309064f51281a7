// The one call of a maintenance library's window, shared by the supplier and product libraries:
// Vantrel opens the host directory's database, shows the library's dialog modally and keeps the
// code it added for Ombrace (UTF-8; empty when it added none). Nothing may leave through the C
// boundary, so a failure is told to the clerk here (ProcedureBoundary), under the window's caption.
#pragma once

#include "Common/CompanionDatabase.h"
#include "Common/CompanionUser.h"
#include "Common/ui/ProcedureBoundary.h"
#include "platform/desktop/HostDirectory.h"

#include <QApplication>
#include <QByteArray>

namespace companions {

// Dialog: a QDialog taking (data::Attachment &, const QString &userId, QWidget *parent) with
// createdCode() after exec().
template <typename Dialog> void runMaintenanceWindow(QByteArray &createdCode, const QString &caption)
{
    createdCode.clear();
    runProcedure(caption, [&createdCode] {
        const QString hostDir = platform::HostDirectory::path();
        data::Attachment attachment = CompanionDatabase::open(hostDir);
        Dialog dialog(attachment, CompanionUser::userId(hostDir), QApplication::activeWindow());
        dialog.exec();
        createdCode = dialog.createdCode().toUtf8();
    });
}

} // namespace companions

// The two procedures of a maintenance library, defined once in its exports file: Vantrel shows
// Dialog under caption; Ombrace gives the code of the last record that window added (UTF-8, valid
// until the next call; null when it added none).
#define COMPANIONS_MAINTENANCE_PROCEDURES(Dialog, caption)                                             \
    namespace {                                                                                        \
    QByteArray &createdCode()                                                                          \
    {                                                                                                  \
        static QByteArray code;                                                                        \
        return code;                                                                                   \
    }                                                                                                  \
    }                                                                                                  \
    extern "C" Q_DECL_EXPORT void Vantrel(void)                                                        \
    {                                                                                                  \
        companions::runMaintenanceWindow<Dialog>(createdCode(), caption);                              \
    }                                                                                                  \
    extern "C" Q_DECL_EXPORT const char *Ombrace(void)                                                 \
    {                                                                                                  \
        return createdCode().isEmpty() ? nullptr : createdCode().constData();                          \
    }
