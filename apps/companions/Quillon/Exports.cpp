// The purchase-history library's procedure, called by the bill form with no arguments inside its
// own process: Corvelle reads the supplier from FormQuillon.ini in the host directory, lists what
// was bought from it, and returns when the clerk closes the window (WENTLOW.CDS written on 確定).
#include "Common/CompanionDatabase.h"
#include "Quillon/PickFile.h"
#include "Quillon/PurchaseHistory.h"
#include "Quillon/ui/QuillonDialog.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/text/FileError.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void showHistory()
{
    const QString hostDir = platform::HostDirectory::path();
    const QString supplier = quillon::PickFile::supplierOf(
        platform::HostDirectory::filePath(quillon::PickFile::settingsFileName()));
    QString name;
    QList<quillon::PurchasedProduct> products;
    if (!supplier.isEmpty()) {
        data::Attachment attachment = companions::CompanionDatabase::open(hostDir);
        name = quillon::PurchaseHistory::supplierName(attachment, supplier);
        products = quillon::PurchaseHistory::read(attachment, supplier);
    }
    quillon::QuillonDialog dialog(supplier, name, products,
                                  platform::HostDirectory::filePath(quillon::PickFile::fileName()),
                                  QApplication::activeWindow());
    dialog.exec();
}

void warn(const QString &message)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("歷史商品"), message);
}

} // namespace

extern "C" Q_DECL_EXPORT void Corvelle(void)
{
    // Nothing may leave through the C boundary; a failure is told to the clerk here.
    try {
        showHistory();
    } catch (const data::FbError &e) {
        warn(e.message());
    } catch (const data::ConfigError &e) {
        warn(e.message());
    } catch (const std::exception &e) {
        warn(QString::fromStdString(e.what()));
    }
}
