// The fields of the line record that the line rules read and write, looked up once: the rules run
// on every keystroke's assignment and on every line post, so they do not look fields up by name.
#pragma once

namespace platform {
class ClientDataSet;
class Field;
} // namespace platform

namespace lines {

struct LineFields
{
    // The line list must have the line record's persistent fields; they live as long as it does.
    explicit LineFields(platform::ClientDataSet &lineList);

    platform::Field *MASTERBILLID, *KEYINTIME, *PROD_ID, *PROD_NAME, *PROD_SCALE, *QTY, *UNITNAME;
    platform::Field *STD_COST, *AMT, *STORE_ID, *STOCK_ID, *PROD_BARCODE, *SOURCEID, *TEMPPRODID;
    platform::Field *V_QTY, *V_UNIT, *V_PRICE, *PACK1_QTY, *PACK1_NAME, *PACK2_QTY, *PACK2_NAME;
    platform::Field *STOCK_QTY, *PD_ITEMID, *DISCOUNT, *SALE_PRICE, *CHG_DATE, *CHG_USER, *PACK_QTY;
    platform::Field *give, *give_qty, *net_cost, *B_PRICE, *U_DIS, *V_GIVE_QTY, *O_STD, *N_STD;
    platform::Field *O_AVG, *N_AVG, *OLD_QTY, *NEW_QTY, *FREE_TAX, *FREE_AMT, *TAX_KIND;
};

} // namespace lines
