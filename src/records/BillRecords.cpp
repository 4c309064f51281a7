// The header and line records of a consignment-return bill.
#include "records/BillRecords.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QStringList>

namespace data {

namespace {

using platform::FieldType;

// Builds a stored text field. The width counts Big5 bytes, in which a Chinese character takes two,
// so a width of 10 holds five of them. The name goes through Latin-1 because column names are
// plain ASCII, while the label is a UTF-16 literal. Without a label the string is empty, and
// define() then sets none.
RecordField text(const char *name, int width, const char16_t *label = u"")
{
    return {QString::fromLatin1(name), FieldType::String, width, QString::fromUtf16(label), false};
}

// The width stays 0 because it has a meaning for text alone. Money, quantities and percentages all
// share the Float type.
RecordField number(const char *name, const char16_t *label = u"")
{
    return {QString::fromLatin1(name), FieldType::Float, 0, QString::fromUtf16(label), false};
}

// The order of the entries is the record order: define() adds the fields and columnList() joins
// the column names in this sequence. headerFieldCount() returns a literal 39 and does not count
// this list, so an entry added or removed here needs that number changed too.
QList<RecordField> makeHeader()
{
    return {
        text("MASTERBILLID", 20, u"退貨單號"),
        text("BILL_DATE", 10, u"進貨日期"),
        text("EMPLOYEE_ID", 10, u"採購代號"),
        text("EMPLOYEE_NAME", 20, u"採購人員"),
        text("PROVIDER_ID", 10, u"廠商代號"),
        text("PROVIDER_NAME", 50, u"廠商名稱"),
        text("SOURCEID", 20, u"來源單號"),
        text("SOURCE_DATE", 10, u"採購日期"),
        number("TOTAL_AMT", u"小計"),
        number("TOTAL_TAX", u"稅額"),
        number("TOTAL_MONEY", u"總計"),
        number("NOW_PAY", u"現付貨款"),
        number("TOTAL_DISCOUNT", u"折讓金額"),
        number("SURPLUS", u"未付金額"),
        number("PAYED_AMT", u"已付金額"),
        text("STORE_ID", 10, u"分店代號"),
        text("STOCK_ID", 10, u"分倉代號"),
        text("STOCK_NAME", 20, u"分倉名稱"),
        text("FLAG", 10, u"單別"),
        text("TAX_KIND", 1, u"稅別"),
        text("FR_FLAG", 10, u"進貨方式"),
        text("NOTE", 100, u"備註"),
        text("PRICE_FLAG", 1, u"取用價格"),
        text("REC_MEM", 50, u"收貨人名稱"),
        text("REC_ADD", 50, u"收貨人地址"),
        text("REC_PHONE", 20, u"收貨人電話"),
        text("CHG_DATE", 10, u"異動日期"),
        text("CHG_USER", 10, u"異動人員"),
        text("BUY_CLASS", 10, u"進貨單別"),
        text("INVOICE_NUM", 10, u"發票號碼"),
        number("IDISCOUNT", u"現金折扣"),
        text("t_flag", 1, u"傳輸註記"),
        text("BILL_KIND", 4, u"單據類別"),
        text("ACC_DATE", 10, u"帳款日期"),
        text("PROJ_ID", 20, u"專案代號"),
        number("TOTAL_DISCOUNT2", u"折讓"),
        text("DEP_NO", 10, u"會計部門"),
        text("PROVIDER_IDAC", 10, u"帳款歸屬"),
        number("TFREE_AMT", u"免稅額"),
    };
}

// RECID is written out in braces because text() and number() always yield stored fields. It stands
// 32nd, so from FLAG on a field's place runs one ahead of its column's: FLAG is field 33 but
// column 32 of lineColumnList(). Types do not always follow the names, as STOCK_QTY and DISCOUNT
// are text here. lineStoredFieldCount() is a literal 51 and has to be kept in step by hand.
QList<RecordField> makeLine()
{
    return {
        text("MASTERBILLID", 20, u"單據編號"),
        text("KEYINTIME", 20, u"輸入時間"),
        text("PROD_ID", 20, u"商品編號"),
        text("PROD_NAME", 50, u"商品名稱"),
        text("PROD_SCALE", 30, u"商品規格"),
        number("QTY", u"數量"),
        text("UNITNAME", 10, u"單位"),
        number("STD_COST", u"進價"),
        number("AMT", u"金額"),
        text("BILL_DATE", 10, u"單據日期"),
        text("STORE_ID", 10, u"分社代號"),
        text("STOCK_ID", 10, u"分倉代號"),
        text("PROD_BARCODE", 20, u"國際條碼"),
        text("SOURCEID", 20, u"來源訂單"),
        text("TEMPPRODID", 20, u"商品編號"),
        number("V_QTY", u"數量"),
        text("V_UNIT", 10, u"單位"),
        number("V_PRICE", u"單價"),
        number("PACK1_QTY", u"內包數"),
        text("PACK1_NAME", 10, u"內包單位"),
        number("PACK2_QTY", u"外包數"),
        text("PACK2_NAME", 10, u"外包單位"),
        text("STOCK_QTY", 5, u"扣庫存量"),
        text("PD_ITEMID", 10, u"商品類別"),
        number("ORDER_QTY", u"採購數"),
        text("ORDER_UNIT", 10, u"單位"),
        text("DISCOUNT", 10, u"毛利率"),
        text("REMARK", 50, u"備註"),
        number("SALE_PRICE", u"訂價"),
        text("CHG_DATE", 10, u"異動日期"),
        text("CHG_USER", 10, u"異動人員"),
        {QStringLiteral("RECID"), FieldType::Integer, 0, QStringLiteral("序"), true},
        text("FLAG", 10, u"單別"),
        text("PROVIDER_ID", 10, u"廠商代號"),
        number("PACK_QTY", u"包裝數"),
        text("give", 5, u"贈品註記"),
        number("give_qty", u"贈品"),
        number("net_cost", u"未稅成本"),
        text("BILL_KIND", 4, u"單據類別"),
        number("B_PRICE", u"折前單價"),
        number("U_DIS", u"折扣%"),
        text("ACC_DATE", 10, u"帳款日期"),
        number("V_GIVE_QTY", u"贈量"),
        number("O_STD", u"原標準成本"),
        number("N_STD", u"新標準成本"),
        number("O_AVG", u"原平均成本"),
        number("N_AVG", u"新平均成本"),
        number("OLD_QTY", u"原庫存量"),
        number("NEW_QTY", u"新庫存量"),
        number("FREE_TAX", u"免稅單價"),
        number("FREE_AMT", u"免稅金額"),
        text("TAX_KIND", 10, u"稅別"),
    };
}

// Column names as the table spells them: the four lower-case field names are upper-case columns.
QString columnList(const QList<RecordField> &fields)
{
    // Calculated fields are skipped because the table has no such column and a statement naming
    // one would fail. For example, CHG_USER, RECID, FLAG, give becomes "CHG_USER, FLAG, GIVE".
    QStringList names;
    for (const RecordField &f : fields) {
        if (!f.calculated)
            names.append(f.name.toUpper());
    }
    return names.join(QStringLiteral(", "));
}

// Adds the fields in list order, with their names in the case the record gives them, not the upper
// case of the column list.
void define(platform::ClientDataSet &dataSet, const QList<RecordField> &fields)
{
    for (const RecordField &f : fields) {
        // A calculated field gets its value from the data set's OnCalcFields handler instead of
        // from a column, so it has to be added as such.
        platform::Field *field = f.calculated ? dataSet.addCalculatedField(f.name, f.type, f.width)
                                              : dataSet.addField(f.name, f.type, f.width);
        // With an empty label the field keeps the one it was created with, so that the field name
        // is shown.
        if (!f.label.isEmpty())
            field->setDisplayLabel(f.label);
    }
}

} // namespace

// The list is built on the first call and shared by reference for the rest of the program, so
// callers may keep the reference. Initialisation of a function-local static is thread-safe in C++.
const QList<RecordField> &BillRecords::headerFields()
{
    static const QList<RecordField> fields = makeHeader();
    return fields;
}

const QList<RecordField> &BillRecords::lineFields()
{
    static const QList<RecordField> fields = makeLine();
    return fields;
}

// Joined once and then kept. The initialiser calls headerFields(), which builds its own list on
// demand, so no order of static initialisation across files matters.
QString BillRecords::headerColumnList()
{
    static const QString list = columnList(headerFields());
    return list;
}

// Yields 51 names for the 52 line fields, since RECID drops out. Code that matches columns to
// fields by position would be off by one after CHG_USER, so match them by name.
QString BillRecords::lineColumnList()
{
    static const QString list = columnList(lineFields());
    return list;
}

void BillRecords::defineHeaderFields(platform::ClientDataSet &dataSet)
{
    define(dataSet, headerFields());
}

// Adds all 52 fields, RECID included, although a statement built from lineColumnList() delivers 51
// columns.
void BillRecords::defineLineFields(platform::ClientDataSet &dataSet)
{
    define(dataSet, lineFields());
}

} // namespace data
