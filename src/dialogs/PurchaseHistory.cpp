// The purchase-history query.
#include "dialogs/PurchaseHistory.h"

#include "dialogs/FieldChooser.h"
#include "dialogs/SearchPattern.h"

namespace dialogs {

namespace {

// The typed code is cast to a wide text, so a code longer than the columns finds nothing instead
// of failing as truncated.
const char kSelection[] =
    "SELECT BILL_DATE, FLAG, TEMPPRODID, PROD_NAME, V_QTY, B_PRICE, V_PRICE, AMT, "
    "GIVE_QTY, PROD_BARCODE, PROD_ID, REMARK, PROVIDER_ID FROM %1 "
    "WHERE (TEMPPRODID = CAST(:P AS VARCHAR(8191)) OR PROD_ID = CAST(:P AS VARCHAR(8191)) "
    "OR PROD_BARCODE = CAST(:P AS VARCHAR(8191)))%2";

// An empty code is a code, not a missing one: it matches lines whose code is empty. A code no
// line can have (longer than any column, a character Big5 cannot hold) is NULL and finds nothing.
QVariant codeValue(const QString &text)
{
    return SearchPattern::equalValue(text.isNull() ? QStringLiteral("") : text);
}

} // namespace

PurchaseHistory::PurchaseHistory() : m_query(QStringLiteral("CDS_StoryIn"))
{
    m_source.setObjectName(QStringLiteral("DataSource1"));
    m_source.setDataSet(&m_query.dataSet());
}

QString PurchaseHistory::command(bool restricted)
{
    const QString supplier =
        restricted ? QStringLiteral(" AND PROVIDER_ID = CAST(:S AS VARCHAR(8191))") : QString();
    return QString::fromUtf8(kSelection).arg(QStringLiteral("INSTORAGE_SUB"), supplier) +
           QStringLiteral("\nUNION ALL\n") +
           QString::fromUtf8(kSelection).arg(QStringLiteral("INSTORAGEBK_SUB"), supplier) +
           QStringLiteral("\nORDER BY 1, 2, 3");
}

const QList<HistoryColumn> &PurchaseHistory::columns()
{
    static const QList<HistoryColumn> list = {
        {QStringLiteral("BILL_DATE"), QStringLiteral("日期"), 0},
        {QStringLiteral("FLAG"), QStringLiteral("單別"), 0},
        {QStringLiteral("TEMPPRODID"), QStringLiteral("品號條碼"), 100},
        {QStringLiteral("PROD_NAME"), QStringLiteral("商品名稱"), 200},
        {QStringLiteral("V_QTY"), QStringLiteral("數量"), 50},
        {QStringLiteral("B_PRICE"), QStringLiteral("折前單價"), 60},
        {QStringLiteral("V_PRICE"), QStringLiteral("單價"), 60},
        {QStringLiteral("AMT"), QStringLiteral("金額"), 60},
        {QStringLiteral("GIVE_QTY"), QStringLiteral("贈"), 50},
        {QStringLiteral("PROD_BARCODE"), QStringLiteral("單品條碼"), 100},
        {QStringLiteral("PROD_ID"), QStringLiteral("單品編號"), 100},
        {QStringLiteral("REMARK"), QStringLiteral("備註"), 0},
        {QStringLiteral("PROVIDER_ID"), QStringLiteral("廠編"), 0},
    };
    return list;
}

void PurchaseHistory::query(data::BrowsingConnection &connection, const QString &productCode,
                            const QString &supplierCode, bool restricted)
{
    QList<QPair<QString, QVariant>> binds = {{QStringLiteral("P"), codeValue(productCode)}};
    if (restricted)
        binds.append({QStringLiteral("S"), codeValue(supplierCode)});
    QStringList titles, names;
    for (const HistoryColumn &c : columns()) {
        titles.append(c.title);
        names.append(c.fieldName);
    }
    const FieldChooser byName(titles, names);
    m_query.run(connection, command(restricted), binds, &byName);
}

} // namespace dialogs
