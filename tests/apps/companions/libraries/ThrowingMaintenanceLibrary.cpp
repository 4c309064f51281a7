// A maintenance library built with the companions' own procedures whose window fails with what
// the test sets in the application's "throwing" property: "abort" (the silent stop), "int" (a
// value that is no error type at all); anything else opens no window and adds nothing.
#include "Common/ui/MaintenanceWindow.h"
#include "platform/core/Abort.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

class ThrowingDialog : public QDialog
{
public:
    ThrowingDialog(data::Attachment &, const QString &, QWidget *parent) : QDialog(parent)
    {
        const QString kind = QCoreApplication::instance()->property("throwing").toString();
        if (kind == QLatin1String("abort"))
            throw platform::Abort();
        if (kind == QLatin1String("int"))
            throw 42;
    }
    int exec() override { return QDialog::Rejected; }
    QString createdCode() const { return QString(); }
};

} // namespace

COMPANIONS_MAINTENANCE_PROCEDURES(ThrowingDialog, QStringLiteral("Throwing"))
