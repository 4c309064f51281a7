// The purchase-history library's procedure, called by the bill form with no arguments inside its
// own process: Corvelle reads the supplier from FormQuillon.ini in the host directory, lists what
// was bought from it, and returns when the clerk closes the window (WENTLOW.CDS written on 確定).
#include "Common/CompanionDatabase.h"
#include "Common/ui/ProcedureBoundary.h"
#include "Quillon/PickFile.h"
#include "Quillon/PurchaseHistory.h"
#include "Quillon/ui/QuillonDialog.h"
#include "platform/desktop/HostDirectory.h"

#include <QApplication>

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

} // namespace

extern "C" Q_DECL_EXPORT void Corvelle(void)
{
    companions::runProcedure(QStringLiteral("歷史商品"), showHistory);
}
