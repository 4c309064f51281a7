// Looks the line record's fields up once.
#include "lines/LineFields.h"

#include "platform/dataset/ClientDataSet.h"

namespace lines {

// Turns the line record's field names into pointers once, when the object is built, so later reads
// and writes cost no search. The pointers refer to fields of the list passed in and are not owned
// here.
LineFields::LineFields(platform::ClientDataSet &l)
{
    const auto f = [&l](const char *name) { return l.fieldByName(QString::fromLatin1(name)); };
    // Every member has the same type, so the compiler accepts a pointer taken from the wrong name,
    // such as STOCK_ID for STORE_ID; each string must match its member. A member left out here
    // would stay indeterminate.
    MASTERBILLID = f("MASTERBILLID");
    KEYINTIME = f("KEYINTIME");
    PROD_ID = f("PROD_ID");
    PROD_NAME = f("PROD_NAME");
    PROD_SCALE = f("PROD_SCALE");
    QTY = f("QTY");
    UNITNAME = f("UNITNAME");
    STD_COST = f("STD_COST");
    AMT = f("AMT");
    STORE_ID = f("STORE_ID");
    STOCK_ID = f("STOCK_ID");
    PROD_BARCODE = f("PROD_BARCODE");
    SOURCEID = f("SOURCEID");
    TEMPPRODID = f("TEMPPRODID");
    V_QTY = f("V_QTY");
    V_UNIT = f("V_UNIT");
    V_PRICE = f("V_PRICE");
    PACK1_QTY = f("PACK1_QTY");
    PACK1_NAME = f("PACK1_NAME");
    PACK2_QTY = f("PACK2_QTY");
    PACK2_NAME = f("PACK2_NAME");
    STOCK_QTY = f("STOCK_QTY");
    PD_ITEMID = f("PD_ITEMID");
    DISCOUNT = f("DISCOUNT");
    SALE_PRICE = f("SALE_PRICE");
    CHG_DATE = f("CHG_DATE");
    CHG_USER = f("CHG_USER");
    PACK_QTY = f("PACK_QTY");
    give = f("give");
    give_qty = f("give_qty");
    net_cost = f("net_cost");
    B_PRICE = f("B_PRICE");
    U_DIS = f("U_DIS");
    V_GIVE_QTY = f("V_GIVE_QTY");
    O_STD = f("O_STD");
    N_STD = f("N_STD");
    O_AVG = f("O_AVG");
    N_AVG = f("N_AVG");
    OLD_QTY = f("OLD_QTY");
    NEW_QTY = f("NEW_QTY");
    FREE_TAX = f("FREE_TAX");
    FREE_AMT = f("FREE_AMT");
    // This is the line list's own field, separate from the header field of the same name that
    // selects the bill's tax kind.
    TAX_KIND = f("TAX_KIND");
}

} // namespace lines
