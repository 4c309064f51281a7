// The column labels of the listed tables.
#include "records/ColumnLabels.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "records/BillRecords.h"

#include <QHash>

namespace data {

namespace {

using Labels = QHash<QString, QString>; // upper-case column name -> label

// The keys are stored as typed, and labelOf() looks them up in upper case, so a column written
// here in lower case would never be found. A column listed twice keeps the later label.
Labels labels(std::initializer_list<std::pair<const char *, const char16_t *>> list)
{
    Labels result;
    for (const auto &[column, label] : list)
        result.insert(QString::fromLatin1(column), QString::fromUtf16(label));
    return result;
}

// Field names are folded to upper case to match the lookup: give_qty is stored under GIVE_QTY.
// RECID is left out because it is not a column of the table.
Labels ofRecord(const QList<RecordField> &fields)
{
    Labels result;
    for (const RecordField &f : fields)
        if (!f.calculated)
            result.insert(f.name.toUpper(), f.label);
    return result;
}

// The labels are kept per table because the same column name can be titled differently: DEP_NO is
// 部門代號 in ACC_DEPART but 會計部門 in the bill header, and PROD_ID is 主商品代號 in PROD_SALE but 商品編號 in
// the bill lines. The table names must be upper case, as labelOf() folds its argument before the
// lookup.
const QHash<QString, Labels> &tables()
{
    // The lambda runs once, on the first lookup. After that the map is const, so the references
    // handed out stay valid and its contents do not change.
    static const QHash<QString, Labels> all = [] {
        QHash<QString, Labels> t;
        t.insert(QStringLiteral("PROVIDER"), labels({{"PROVIDER_ID", u"廠商代號"},
                                                     {"PROVIDER_NAME", u"廠商名稱"},
                                                     {"PROVIDER_SNAME", u"廠商簡稱"},
                                                     {"UNIFORM_NO", u"統一編號"},
                                                     {"BOSS_NAME", u"負責人"},
                                                     {"CONTACT", u"聯絡人"},
                                                     {"TEL", u"電話"},
                                                     {"FAX", u"傳真"},
                                                     {"ADDRESS", u"地址"},
                                                     {"TAX_KIND", u"稅別"},
                                                     {"CLOSE_ACCDATE", u"月結帳日"},
                                                     {"PRICE_FLAG", u"取用價格"},
                                                     {"IDISCOUNT", u"現金折扣"},
                                                     {"PROVIDER_IDAC", u"帳款歸屬"},
                                                     {"PAY_KIND", u"付款方式"},
                                                     {"REMARK", u"備註"},
                                                     {"CHG_DATE", u"異動日期"},
                                                     {"CHG_USER", u"異動人員"}}));
        t.insert(QStringLiteral("PROJ_ITEM"), labels({{"PROJ_ID", u"專案代號"},
                                                      {"PROJ_NAME", u"專案名稱"},
                                                      {"REMARK", u"備註"},
                                                      {"CHG_DATE", u"異動日期"},
                                                      {"CHG_USER", u"異動人員"}}));
        t.insert(QStringLiteral("ACC_DEPART"), labels({{"DEP_NO", u"部門代號"},
                                                       {"DEP_NAME", u"部門名稱"},
                                                       {"REMARK", u"備註"},
                                                       {"CHG_DATE", u"異動日期"},
                                                       {"CHG_USER", u"異動人員"}}));
        t.insert(QStringLiteral("EMPLOYEE"), labels({{"EMPLOYEE_ID", u"人員代號"},
                                                     {"EMPLOYEE_NAME", u"人員姓名"},
                                                     {"DEP_NO", u"部門代號"},
                                                     {"TITLE", u"職稱"},
                                                     {"TEL", u"電話"},
                                                     {"CHG_DATE", u"異動日期"},
                                                     {"CHG_USER", u"異動人員"}}));
        t.insert(QStringLiteral("PROD_SALE"), labels({{"PROD_ID", u"主商品代號"},
                                                      {"SAL_BARCODE", u"銷售條碼"},
                                                      {"SAL_NAME", u"銷售品名"},
                                                      {"PACK_QTY", u"包裝數"},
                                                      {"SAL_UNITNAME", u"單位"},
                                                      {"SAL_PRICE", u"售價"},
                                                      {"STD_COST", u"標準成本"},
                                                      {"VIP_PRICE", u"會員價"},
                                                      {"CHG_DATE", u"異動日期"}}));
        // The product search titles its own fifty columns; these are the three it does not list.
        t.insert(QStringLiteral("PRODUCT"),
                 labels({{"U_DIS", u"折扣%"}, {"FREE_TAX", u"免稅單價"}, {"TAX_KIND", u"稅別"}}));
        // The two bill tables take their labels from the record definitions, so a label changed in
        // BillRecords.cpp changes here as well and needs no second edit.
        t.insert(QStringLiteral("INSTORAGEBK_MASTER"), ofRecord(BillRecords::headerFields()));
        // ofRecord() returns a map of its own, so the extra entry below does not touch the record.
        // ROW_ID has to be added by hand because the line record does not contain that generated
        // key.
        Labels lines = ofRecord(BillRecords::lineFields());
        lines.insert(QStringLiteral("ROW_ID"), QStringLiteral("資料序號"));
        t.insert(QStringLiteral("INSTORAGEBK_SUB"), lines);
        return t;
    }();
    return all;
}

} // namespace

// Looks up the table first and the column within it second. labelOf("provider", "tel") finds
// PROVIDER, then TEL, and returns 電話.
QString ColumnLabels::labelOf(const QString &table, const QString &column)
{
    const auto it = tables().constFind(table.toUpper());
    // An unknown table is caught here, before the iterator is used. An unknown column needs no
    // test, because QHash::value() returns a default-constructed, empty string for a missing key.
    return it == tables().constEnd() ? QString() : it->value(column.toUpper());
}

// Works on the fields present at the time of the call, so the data set must already have its
// fields. Calling it again does no harm, since fields labelled the first time are then passed
// over.
void ColumnLabels::labelFields(const QString &table, platform::ClientDataSet &dataSet)
{
    for (platform::Field *f : dataSet.fields()) {
        // A label equal to the field name counts as no label. Labels set earlier, such as those
        // define() gives the bill records, therefore stay as they are.
        if (f->displayLabel() != f->fieldName())
            continue;
        // The result is empty for a column the table's list does not name. Setting it would blank
        // the title, so such a field goes on showing its field name.
        const QString label = labelOf(table, f->fieldName());
        if (!label.isEmpty())
            f->setDisplayLabel(label);
    }
}

} // namespace data
