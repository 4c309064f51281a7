// Reading a supplier's purchase history.
#include "Quillon/PurchaseHistory.h"

#include "data/Statement.h"
#include "data/Transaction.h"

namespace quillon {

namespace {

// Runs two read-only queries for a supplier code, one for its received products and one for its
// name. Each method opens its own transaction, binds the code, reads what it needs into Qt values,
// then closes the cursor before committing. Nothing is kept between calls, so the two can be
// called in any order. In the history query, a product missing from PRODUCT still appears, with
// the name and unit from its receipts but no PROD_SCALE.
const QString kHistorySql = QStringLiteral(
    "SELECT H.PROD_ID, COALESCE(P.PROD_NAME, H.PROD_NAME) AS PROD_NAME, P.PROD_SCALE, "
    "COALESCE(P.UNITNAME, H.UNITNAME) AS UNITNAME, H.LAST_DATE, H.TOTAL_QTY, "
    "(SELECT FIRST 1 L.STD_COST FROM INSTORAGE_SUB L WHERE L.PROVIDER_ID = :PROVIDER_ID "
    " AND L.PROD_ID = H.PROD_ID ORDER BY L.BILL_DATE DESC, L.ROW_ID DESC) AS LAST_COST "
    "FROM (SELECT PROD_ID, MAX(PROD_NAME) AS PROD_NAME, MAX(UNITNAME) AS UNITNAME, "
    "      MAX(BILL_DATE) AS LAST_DATE, SUM(QTY) AS TOTAL_QTY "
    "      FROM INSTORAGE_SUB WHERE PROVIDER_ID = :PROVIDER_ID AND PROD_ID <> '' GROUP BY PROD_ID) H "
    "LEFT JOIN PRODUCT P ON P.PROD_ID = H.PROD_ID "
    "ORDER BY H.LAST_DATE DESC, H.PROD_ID");
const QString kSupplierSql =
    QStringLiteral("SELECT PROVIDER_NAME FROM PROVIDER WHERE PROVIDER_ID = :PROVIDER_ID");

} // namespace

QList<PurchasedProduct> PurchaseHistory::read(data::Attachment &attachment, const QString &providerId)
{
    data::Transaction transaction(attachment, data::TransactionKind::ReadOnly);
    data::Statement history(transaction, kHistorySql);
    // One bind serves both places where the query names PROVIDER_ID: the grouped receipts and the
    // cost lookup. For two receipts on the same latest date with ROW_ID 7 and 9, the cost comes
    // from row 9.
    history.bind(QStringLiteral("PROVIDER_ID"), providerId);
    history.open(transaction);
    QList<PurchasedProduct> products;
    while (history.next()) {
        products.append({history.text(QStringLiteral("PROD_ID")), history.text(QStringLiteral("PROD_NAME")),
                         history.text(QStringLiteral("PROD_SCALE")), history.text(QStringLiteral("UNITNAME")),
                         history.text(QStringLiteral("LAST_DATE")),
                         history.number(QStringLiteral("LAST_COST")),
                         history.number(QStringLiteral("TOTAL_QTY"))});
    }
    history.close();
    transaction.commit();
    return products;
}

QString PurchaseHistory::supplierName(data::Attachment &attachment, const QString &providerId)
{
    data::Transaction transaction(attachment, data::TransactionKind::ReadOnly);
    data::Statement supplier(transaction, kSupplierSql);
    supplier.bind(QStringLiteral("PROVIDER_ID"), providerId);
    supplier.open(transaction);
    // A missing row gives a null QString, which also counts as empty.
    const QString name = supplier.next() ? supplier.text(QStringLiteral("PROVIDER_NAME")) : QString();
    supplier.close();
    transaction.commit();
    return name;
}

} // namespace quillon
