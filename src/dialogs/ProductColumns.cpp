// The product search's columns.
#include "dialogs/ProductColumns.h"

namespace dialogs {

// Keeps the product columns in one table, from which chooser() derives its titles.
// MultiLookup::openProductList() passes that chooser to its query, while MultiLookup::chooserOf()
// walks all() itself and keeps the columns its data set has, under the data set's own labels. The
// row order here is therefore the order of the choices in both, and a field without a row here is
// not offered by either, even when the data set has it.
const QList<ProductColumn> &ProductColumns::all()
{
    // Built once, on the first call, and shared by later calls. A row holds field name, title and
    // width, so the first gives PROD_ID, 商品編號 and 20. A field name that the data set does not know
    // raises no error in chooserOf(): the column is just left out.
    static const QList<ProductColumn> columns = {
        {QStringLiteral("PROD_ID"), QStringLiteral("商品編號"), 20},
        {QStringLiteral("PROD_ID2"), QStringLiteral("第二代碼"), 20},
        {QStringLiteral("PROD_BARCODE"), QStringLiteral("國際條碼"), 20},
        {QStringLiteral("PROD_NAME"), QStringLiteral("商品名稱"), 50},
        {QStringLiteral("PROD_SCALE"), QStringLiteral("規格"), 30},
        {QStringLiteral("PROD_SNAME"), QStringLiteral("商品簡稱"), 20},
        {QStringLiteral("UNITNAME"), QStringLiteral("單位"), 10},
        {QStringLiteral("PACK1_QTY"), QStringLiteral("內包數量"), 10},
        {QStringLiteral("PACK1"), QStringLiteral("內包單位"), 10},
        {QStringLiteral("PACK1_BARCODE"), QStringLiteral("內包條碼"), 20},
        {QStringLiteral("PACK2_QTY"), QStringLiteral("外包數量"), 10},
        {QStringLiteral("PACK2"), QStringLiteral("外包單位"), 10},
        {QStringLiteral("PACK2_BARCODE"), QStringLiteral("外包條碼"), 20},
        {QStringLiteral("PROVIDER_ID"), QStringLiteral("廠商代號"), 10},
        {QStringLiteral("PROVIDER_NAME"), QStringLiteral("廠商名稱"), 50},
        {QStringLiteral("PUT_IT"), QStringLiteral("儲位代號"), 10},
        {QStringLiteral("IN_PACK"), QStringLiteral("進貨包裝"), 10},
        {QStringLiteral("SAL_PACK"), QStringLiteral("銷貨單位"), 10},
        {QStringLiteral("STOCK_QTY"), QStringLiteral("扣庫存量"), 5},
        {QStringLiteral("PSALE_PRICE"), QStringLiteral("門市價"), 10},
        {QStringLiteral("SALE_PRICE"), QStringLiteral("定價"), 10},
        {QStringLiteral("FIRST_COST"), QStringLiteral("期初成本"), 10},
        {QStringLiteral("STD_COST"), QStringLiteral("標準成本"), 10},
        {QStringLiteral("AVG_COST"), QStringLiteral("平均成本"), 10},
        {QStringLiteral("MAVG_COST"), QStringLiteral("月平均成本"), 10},
        {QStringLiteral("IN_TAG"), QStringLiteral("進貨管制"), 10},
        {QStringLiteral("SAL_TAG"), QStringLiteral("銷貨管制"), 10},
        {QStringLiteral("DEL_FLAG"), QStringLiteral("淘汰"), 5},
        {QStringLiteral("FLAG"), QStringLiteral("註記"), 10},
        {QStringLiteral("HI_ITEMID"), QStringLiteral("大類號碼"), 10},
        {QStringLiteral("MID_ITEMID"), QStringLiteral("中類號碼"), 10},
        {QStringLiteral("PD_ITEMID"), QStringLiteral("類別代號"), 10},
        {QStringLiteral("PD_ITEMNAME"), QStringLiteral("商品類別"), 20},
        {QStringLiteral("PD_CLASSID"), QStringLiteral("屬姓代號"), 5},
        {QStringLiteral("PD_CLASSNAME"), QStringLiteral("商品屬性"), 10},
        {QStringLiteral("CR_DATE"), QStringLiteral("建檔日期"), 10},
        {QStringLiteral("PHOTO_PATH"), QStringLiteral("圖檔路徑"), 200},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("商品描述"), 200},
        {QStringLiteral("SAFE_DAY"), QStringLiteral("前置天數"), 10},
        {QStringLiteral("SAFE_QTY"), QStringLiteral("安全庫存"), 10},
        {QStringLiteral("BEFORE_QTY"), QStringLiteral("期初數量"), 10},
        {QStringLiteral("NOW_QTY"), QStringLiteral("現有數量"), 10},
        {QStringLiteral("NEAR_INDATE"), QStringLiteral("最近進貨日"), 10},
        {QStringLiteral("NEAR_SALDATE"), QStringLiteral("最近銷貨日"), 10},
        {QStringLiteral("ABC"), QStringLiteral("商品等級"), 5},
        {QStringLiteral("PT_CLASS"), QStringLiteral("盤點週期"), 2},
        {QStringLiteral("BILL_CLASS"), QStringLiteral("卷別"), 1},
        {QStringLiteral("MAKE_POINT"), QStringLiteral("製作位置"), 10},
        {QStringLiteral("CHG_DATE"), QStringLiteral("異動日期"), 10},
        {QStringLiteral("CHG_USER"), QStringLiteral("異動人員"), 10},
    };
    // The reference is to the static list, so callers can loop over it without a copy.
    return columns;
}

// Splits the table into two parallel lists in which one position describes one column: position 3
// holds 商品名稱 in the labels and PROD_NAME in the names. No data set is consulted, so this works
// before a query has been opened, and it includes columns that the result may lack.
FieldChooser ProductColumns::chooser()
{
    QStringList labels;
    QStringList names;
    // Both appends must stay in the same pass without a condition on just one of them, or later
    // titles would shift onto the wrong fields.
    for (const ProductColumn &c : all()) {
        labels.append(c.title);
        names.append(c.fieldName);
    }
    return FieldChooser(labels, names);
}

} // namespace dialogs
