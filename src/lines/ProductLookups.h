// The statements behind product resolution and the warehouse check, each prepared once on the
// browsing connection when first used and run again for every typed code, with the code, the
// supplier, the bill date and the product passed as bound parameters. Every lookup reads the
// first row the database returns (the quotation orders its rows: the latest first) and closes
// its cursor before it returns, so the rules may run lookups from within each other.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class BillDataSets;
class Statement;
} // namespace data

namespace lines {

class ProductLookups
{
public:
    // How a typed code is matched (the product-code group 商品選擇).
    enum class CodeColumn { ProdId = 0, ProdId2 = 1, Barcode = 2, Any = 3 };

    struct ProductByCode
    {
        QVariant PROD_ID, PROD_NAME, PROD_BARCODE, STD_COST, UNITNAME, SALE_PRICE;
    };
    struct PackByBarcode
    {
        QVariant PROD_ID, PACK; // PACK is the product's PACK1 or PACK2, by the barcode matched
        QVariant IN_PACK;       // the product's purchasing unit
    };
    struct Product
    {
        QVariant PROD_ID, PROD_NAME, PROD_SCALE, PROD_BARCODE, STD_COST, AVG_COST, NOW_QTY, UNITNAME;
        QVariant PACK1, PACK2, PACK1_QTY, PACK2_QTY, IN_PACK, PD_ITEMID, STOCK_QTY, U_DIS, FREE_TAX;
        QVariant TAX_KIND, PROVIDER_ID, SALE_PRICE;
    };
    struct SalePackage
    {
        QVariant PROD_ID, SAL_BARCODE, SAL_PRICE, STD_COST, PACK_QTY, SAL_UNITNAME;
    };
    struct Quotation
    {
        QVariant IN_PRICE, SAL_PRICE;
    };
    struct SupplierPromotion
    {
        QVariant SP_COST, PSALE_FLAG, PSALE_PRICE;
    };
    struct SalePromotion
    {
        QVariant PSALE_PRICE, VNEW_COST;
    };

    // The statements run on sets' browsing connection, which must outlive this object.
    explicit ProductLookups(data::BillDataSets &sets);

    std::optional<ProductByCode> productByCode(CodeColumn column, const QString &code);
    std::optional<PackByBarcode> innerPackByBarcode(const QString &code);
    std::optional<PackByBarcode> outerPackByBarcode(const QString &code);
    std::optional<Product> product(const QString &prodId);
    std::optional<SalePackage> salePackage(const QString &barcode);
    // Whether some purchase receipt line has the supplier and the product.
    bool receivedFrom(const QString &providerId, const QString &prodId);
    // STD_COST of the first purchase-history row of the supplier and the code.
    std::optional<QVariant> historyCost(const QString &providerId, const QString &code);
    // The largest STD_COST received from the supplier under the code; null when none.
    QVariant highestReceivedCost(const QString &providerId, const QString &code);
    // The supplier's latest quotation for the code dated on or before the bill date.
    std::optional<Quotation> quotation(const QString &providerId, const QString &code,
                                       const QString &billDate);
    // The supplier's promotions running on the bill date for the code.
    std::optional<SupplierPromotion> supplierPromotion(const QString &providerId, const QString &code,
                                                       const QString &billDate);
    // Sale promotions of any supplier running on the bill date for the code.
    std::optional<SalePromotion> salePromotion(const QString &code, const QString &billDate);
    // Whether STOCK_ITEM has a row of that code with a non-empty STOCK_ID.
    bool warehouseExists(const QString &stockId);

    // The statement texts, for whoever runs the same statements directly.
    static QString productByCodeSql(CodeColumn column);
    static QString innerPackSql();
    static QString outerPackSql();
    static QString productSql();
    static QString salePackageSql();
    static QString receivedFromSql();
    static QString historyCostSql();
    static QString highestReceivedCostSql();
    static QString quotationSql();
    static QString supplierPromotionSql();
    static QString salePromotionSql();
    static QString warehouseSql();

private:
    enum Lookup {
        ByProdId,
        ByProdId2,
        ByBarcode,
        ByAnyCode,
        InnerPack,
        OuterPack,
        ProductRow,
        SalePackageRow,
        ReceivedFrom,
        HistoryCost,
        HighestReceivedCost,
        QuotationRow,
        SupplierPromotionRow,
        SalePromotionRow,
        Warehouse,
        LookupCount
    };
    data::Statement &statement(Lookup lookup);
    // Opens the statement with its bindings and moves to its first row; false when there is none.
    bool openFirst(data::Statement &statement);
    std::optional<PackByBarcode> packByBarcode(Lookup lookup, const QString &code);

    data::BillDataSets &m_sets;
    data::Statement *m_statements[LookupCount] = {};
};

} // namespace lines
