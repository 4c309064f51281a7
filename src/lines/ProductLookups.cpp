// The lookups of product resolution, prepared once and run with bound parameters.
#include "lines/ProductLookups.h"

#include "data/BrowsingConnection.h"
#include "data/Statement.h"
#include "records/BillDataSets.h"

namespace lines {

namespace {

// productByCode() reads these columns by position, so their order must stay that of the
// ProductByCode members. The space at the end separates the table name from the WHERE added later.
const QString kProductColumns =
    QStringLiteral("SELECT PROD_ID, PROD_NAME, PROD_BARCODE, STD_COST, UNITNAME, SALE_PRICE FROM PRODUCT ");

// These names must equal the placeholders in the statement texts below, without the colon.
const QString kCode = QStringLiteral("CODE");
const QString kProvider = QStringLiteral("PROVIDER_ID");
const QString kProdId = QStringLiteral("PROD_ID");
const QString kBillDate = QStringLiteral("BILL_DATE");
const QString kStockId = QStringLiteral("STOCK_ID");

// Text parameters are bound as texts, an empty field as an empty text, as the fields read them.
QVariant text(const QString &value)
{
    // In SQL a comparison with NULL is never true, so a null string goes as an empty text, which
    // can still match a row that holds an empty text.
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

} // namespace

// Nothing is prepared here; each statement is prepared at its first use, in statement().
ProductLookups::ProductLookups(data::BillDataSets &sets) : m_sets(sets) {}

// --- Statement texts ------------------------------------------------------------------------------

QString ProductLookups::productByCodeSql(CodeColumn column)
{
    // One text for each way a typed code can be matched. Any leaves the switch and takes the text
    // that tries all three columns.
    switch (column) {
    case CodeColumn::ProdId:
        return kProductColumns + QStringLiteral("WHERE PROD_ID = :CODE");
    case CodeColumn::ProdId2:
        return kProductColumns + QStringLiteral("WHERE PROD_ID2 = :CODE");
    case CodeColumn::Barcode:
        return kProductColumns + QStringLiteral("WHERE PROD_BARCODE = :CODE");
    case CodeColumn::Any:
        break;
    }
    // CODE stands three times but is bound once by name. More than one product can match, for
    // instance one by its number and another by its barcode; without an ORDER BY the database
    // decides which comes first, and only that row is read.
    return kProductColumns +
           QStringLiteral("WHERE PROD_ID = :CODE OR PROD_BARCODE = :CODE OR PROD_ID2 = :CODE");
}

QString ProductLookups::innerPackSql()
{
    // Has the same shape as outerPackSql(), with the pack column second, so that both fill
    // PackByBarcode by position.
    return QStringLiteral("SELECT PROD_ID, PACK1, IN_PACK FROM PRODUCT WHERE PACK1_BARCODE = :CODE");
}

QString ProductLookups::outerPackSql()
{
    return QStringLiteral("SELECT PROD_ID, PACK2, IN_PACK FROM PRODUCT WHERE PACK2_BARCODE = :CODE");
}

QString ProductLookups::productSql()
{
    // The column order is tied to the pointer table in product(); a column added, removed or moved
    // here needs the same change there.
    return QStringLiteral(
        "SELECT PROD_ID, PROD_NAME, PROD_SCALE, PROD_BARCODE, STD_COST, AVG_COST, NOW_QTY, "
        "UNITNAME, PACK1, PACK2, PACK1_QTY, PACK2_QTY, IN_PACK, PD_ITEMID, STOCK_QTY, U_DIS, "
        "FREE_TAX, TAX_KIND, PROVIDER_ID, SALE_PRICE FROM PRODUCT WHERE PROD_ID = :PROD_ID");
}

QString ProductLookups::salePackageSql()
{
    return QStringLiteral(
        "SELECT PROD_ID, SAL_BARCODE, SAL_PRICE, STD_COST, PACK_QTY, SAL_UNITNAME FROM PROD_SALE "
        "WHERE SAL_BARCODE = :CODE");
}

QString ProductLookups::receivedFromSql()
{
    // Only the existence of a row matters to the caller, so one row is enough however often the
    // product was received.
    return QStringLiteral(
        "SELECT FIRST 1 PROD_ID FROM INSTORAGE_SUB WHERE PROVIDER_ID = :PROVIDER_ID AND PROD_ID = :PROD_ID");
}

QString ProductLookups::historyCostSql()
{
    // Matches the line's TEMPPRODID, not PROD_ID, so the caller passes the code in that form. The
    // same holds for the received cost, the quotation and both promotions below.
    return QStringLiteral(
        "SELECT STD_COST FROM STORY_IN WHERE PROVIDER_ID = :PROVIDER_ID AND TEMPPRODID = :CODE");
}

QString ProductLookups::highestReceivedCostSql()
{
    // An aggregate without GROUP BY gives one row even when nothing matches, and its value is then
    // NULL.
    return QStringLiteral("SELECT MAX(STD_COST) AS STD_COST FROM INSTORAGE_SUB "
                          "WHERE PROVIDER_ID = :PROVIDER_ID AND TEMPPRODID = :CODE");
}

QString ProductLookups::quotationSql()
{
    // Picks the newest quotation already in force: with quotations starting on the 1st and the
    // 10th, a bill of the 5th gets the one of the 1st. One that starts on the bill date itself
    // counts.
    return QStringLiteral("SELECT FIRST 1 IN_PRICE, SAL_PRICE FROM QUOT_SUB WHERE PROVIDER_ID = :PROVIDER_ID "
                          "AND TEMPPRODID = :CODE AND INI_DATE <= :BILL_DATE ORDER BY INI_DATE DESC");
}

QString ProductLookups::supplierPromotionSql()
{
    // Both ends of the period are included, so a promotion from the 1st to the 7th holds on each
    // of those two days. The supplier and the period are tested on the master row, the product on
    // its detail row.
    return QStringLiteral("SELECT B.SP_COST, B.PSALE_FLAG, B.PSALE_PRICE FROM INPROMOTION_MASTER A "
                          "JOIN INPROMOTION_SUB B ON A.MASTERBILLID = B.MASTERBILLID "
                          "WHERE A.PROVIDER_ID = :PROVIDER_ID AND A.INI_DATE <= :BILL_DATE "
                          "AND A.END_DATE >= :BILL_DATE AND B.TEMPPRODID = :CODE");
}

QString ProductLookups::salePromotionSql()
{
    // Unlike the supplier promotion this has no supplier condition, so it holds for the product
    // whoever delivers it.
    return QStringLiteral(
        "SELECT B.PSALE_PRICE, B.VNEW_COST FROM PSALE_MASTER A "
        "JOIN PSALE_SUB B ON A.MASTERBILLID = B.MASTERBILLID "
        "WHERE A.INI_DATE <= :BILL_DATE AND A.END_DATE >= :BILL_DATE AND B.TEMPPRODID = :CODE");
}

QString ProductLookups::warehouseSql()
{
    return QStringLiteral("SELECT STOCK_ID FROM STOCK_ITEM WHERE STOCK_ID = :STOCK_ID");
}

// --- Running them ---------------------------------------------------------------------------------

data::Statement &ProductLookups::statement(Lookup lookup)
{
    // A reference to the slot itself, so that the assignment at the end fills the table and later
    // calls return early. The slot has to be null before its first use.
    data::Statement *&s = m_statements[lookup];
    if (s)
        return *s;
    QString sql;
    switch (lookup) {
    case ByProdId:
        sql = productByCodeSql(CodeColumn::ProdId);
        break;
    case ByProdId2:
        sql = productByCodeSql(CodeColumn::ProdId2);
        break;
    case ByBarcode:
        sql = productByCodeSql(CodeColumn::Barcode);
        break;
    case ByAnyCode:
        sql = productByCodeSql(CodeColumn::Any);
        break;
    case InnerPack:
        sql = innerPackSql();
        break;
    case OuterPack:
        sql = outerPackSql();
        break;
    case ProductRow:
        sql = productSql();
        break;
    case SalePackageRow:
        sql = salePackageSql();
        break;
    case ReceivedFrom:
        sql = receivedFromSql();
        break;
    case HistoryCost:
        sql = historyCostSql();
        break;
    case HighestReceivedCost:
        sql = highestReceivedCostSql();
        break;
    case QuotationRow:
        sql = quotationSql();
        break;
    case SupplierPromotionRow:
        sql = supplierPromotionSql();
        break;
    case SalePromotionRow:
        sql = salePromotionSql();
        break;
    // No method here asks for LookupCount; it shares this branch so that the switch names it too.
    case Warehouse:
    case LookupCount:
        sql = warehouseSql();
        break;
    }
    // Only a pointer is kept, so the prepared statement has to stay alive in m_sets for as long as
    // this object uses it.
    s = &m_sets.prepared(sql);
    return *s;
}

// Parameters must be bound before this call. On true the statement stays open on its first row,
// and the caller reads its values and then closes it.
bool ProductLookups::openFirst(data::Statement &statement)
{
    statement.open(m_sets.browsing().readTransaction());
    return statement.next();
}

std::optional<ProductLookups::ProductByCode> ProductLookups::productByCode(CodeColumn column,
                                                                           const QString &code)
{
    // The cast works only while the first four Lookup entries stand in the order of CodeColumn:
    // ProdId, ProdId2, Barcode, Any. An entry put in front of them or a changed order would run
    // another statement without any error.
    data::Statement &s = statement(Lookup(int(column)));
    s.bind(kCode, text(code));
    if (!openFirst(s))
        return std::nullopt;
    // The row is filled by column position and before close(), since the values belong to the open
    // row.
    ProductByCode row{s.value(0), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5)};
    s.close();
    return row;
}

// Serves both pack sizes; the lookup decides which barcode column is searched and whether the
// second value is PACK1 or PACK2.
std::optional<ProductLookups::PackByBarcode> ProductLookups::packByBarcode(Lookup lookup, const QString &code)
{
    data::Statement &s = statement(lookup);
    s.bind(kCode, text(code));
    if (!openFirst(s))
        return std::nullopt;
    PackByBarcode row{s.value(0), s.value(1), s.value(2)};
    s.close();
    return row;
}

std::optional<ProductLookups::PackByBarcode> ProductLookups::innerPackByBarcode(const QString &code)
{
    return packByBarcode(InnerPack, code);
}

std::optional<ProductLookups::PackByBarcode> ProductLookups::outerPackByBarcode(const QString &code)
{
    return packByBarcode(OuterPack, code);
}

std::optional<ProductLookups::Product> ProductLookups::product(const QString &prodId)
{
    data::Statement &s = statement(ProductRow);
    s.bind(kProdId, text(prodId));
    if (!openFirst(s))
        return std::nullopt;
    Product p;
    // Entry i receives column i of productSql(), so index 4 fills STD_COST and index 19
    // SALE_PRICE. Both lists hold 20 names; a mismatch would put values into the wrong members
    // without a compile error.
    QVariant *columns[] = {&p.PROD_ID,   &p.PROD_NAME, &p.PROD_SCALE, &p.PROD_BARCODE, &p.STD_COST,
                           &p.AVG_COST,  &p.NOW_QTY,   &p.UNITNAME,   &p.PACK1,        &p.PACK2,
                           &p.PACK1_QTY, &p.PACK2_QTY, &p.IN_PACK,    &p.PD_ITEMID,    &p.STOCK_QTY,
                           &p.U_DIS,     &p.FREE_TAX,  &p.TAX_KIND,   &p.PROVIDER_ID,  &p.SALE_PRICE};
    // The loop length comes from the table, so a new member needs only its entry there and its
    // column in the statement.
    for (int i = 0; i < int(std::size(columns)); ++i)
        *columns[i] = s.value(i);
    s.close();
    return p;
}

std::optional<ProductLookups::SalePackage> ProductLookups::salePackage(const QString &barcode)
{
    data::Statement &s = statement(SalePackageRow);
    s.bind(kCode, text(barcode));
    if (!openFirst(s))
        return std::nullopt;
    // Filled in the column order of salePackageSql(), the barcode second and the unit name last.
    SalePackage row{s.value(0), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5)};
    s.close();
    return row;
}

bool ProductLookups::receivedFrom(const QString &providerId, const QString &prodId)
{
    data::Statement &s = statement(ReceivedFrom);
    s.bind(kProvider, text(providerId));
    s.bind(kProdId, text(prodId));
    // The answer is kept before closing; no column is read, because the row's presence is the
    // whole result.
    const bool found = openFirst(s);
    s.close();
    return found;
}

// Tells two cases apart: no history row gives nullopt, while a row whose cost is NULL gives an
// optional that holds a null value. Callers must test both.
std::optional<QVariant> ProductLookups::historyCost(const QString &providerId, const QString &code)
{
    data::Statement &s = statement(HistoryCost);
    s.bind(kProvider, text(providerId));
    s.bind(kCode, text(code));
    if (!openFirst(s))
        return std::nullopt;
    const QVariant cost = s.value(0);
    s.close();
    return cost;
}

// Needs no optional: a supplier that never delivered the code gives a null value, not 0, so the
// caller can tell it from a real cost of 0.
QVariant ProductLookups::highestReceivedCost(const QString &providerId, const QString &code)
{
    data::Statement &s = statement(HighestReceivedCost);
    s.bind(kProvider, text(providerId));
    s.bind(kCode, text(code));
    QVariant cost;
    if (openFirst(s))
        cost = s.value(0);
    s.close();
    return cost;
}

std::optional<ProductLookups::Quotation>
ProductLookups::quotation(const QString &providerId, const QString &code, const QString &billDate)
{
    data::Statement &s = statement(QuotationRow);
    s.bind(kProvider, text(providerId));
    s.bind(kCode, text(code));
    // The bill date is bound as text like the other parameters, and an empty one goes as an empty
    // text.
    s.bind(kBillDate, text(billDate));
    if (!openFirst(s))
        return std::nullopt;
    Quotation row{s.value(0), s.value(1)};
    s.close();
    return row;
}

std::optional<ProductLookups::SupplierPromotion>
ProductLookups::supplierPromotion(const QString &providerId, const QString &code, const QString &billDate)
{
    data::Statement &s = statement(SupplierPromotionRow);
    s.bind(kProvider, text(providerId));
    s.bind(kCode, text(code));
    s.bind(kBillDate, text(billDate));
    if (!openFirst(s))
        return std::nullopt;
    // Order of the SELECT list: the promotion cost, the flag, then the promotion price.
    SupplierPromotion row{s.value(0), s.value(1), s.value(2)};
    s.close();
    return row;
}

std::optional<ProductLookups::SalePromotion> ProductLookups::salePromotion(const QString &code,
                                                                           const QString &billDate)
{
    data::Statement &s = statement(SalePromotionRow);
    s.bind(kCode, text(code));
    s.bind(kBillDate, text(billDate));
    if (!openFirst(s))
        return std::nullopt;
    // The sale price comes first and the cost second, the reverse of the supplier promotion's
    // order.
    SalePromotion row{s.value(0), s.value(1)};
    s.close();
    return row;
}

bool ProductLookups::warehouseExists(const QString &stockId)
{
    data::Statement &s = statement(Warehouse);
    s.bind(kStockId, text(stockId));
    bool found = false;
    // A row alone is not enough: its STOCK_ID must hold text, so an empty code does not count as a
    // warehouse even if the table has a blank row.
    if (openFirst(s))
        found = !s.value(0).toString().isEmpty();
    s.close();
    return found;
}

} // namespace lines
