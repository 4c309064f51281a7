// The product-maintenance library's procedures, called by the bill form with no arguments inside
// its own process: Vantrel shows the window modally on the host directory's database; Ombrace then
// gives the code of the product that window added (UTF-8, valid until the next call; null when
// it added none).
#include "Common/CompanionDatabase.h"
#include "Common/CompanionUser.h"
#include "Fennick/ui/ProductDialog.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "platform/desktop/HostDirectory.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QByteArray &createdCode()
{
    static QByteArray code;
    return code;
}

void warn(const QString &message)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("新增商品"), message);
}

} // namespace

extern "C" Q_DECL_EXPORT void Vantrel(void)
{
    createdCode().clear();
    // Nothing may leave through the C boundary; a failure is told to the clerk here.
    try {
        const QString hostDir = platform::HostDirectory::path();
        data::Attachment attachment = companions::CompanionDatabase::open(hostDir);
        fennick::ProductDialog dialog(attachment, companions::CompanionUser::userId(hostDir),
                                      QApplication::activeWindow());
        dialog.exec();
        createdCode() = dialog.createdCode().toUtf8();
    } catch (const data::FbError &e) {
        warn(e.message());
    } catch (const data::ConfigError &e) {
        warn(e.message());
    } catch (const std::exception &e) {
        warn(QString::fromStdString(e.what()));
    }
}

extern "C" Q_DECL_EXPORT const char *Ombrace(void)
{
    return createdCode().isEmpty() ? nullptr : createdCode().constData();
}
