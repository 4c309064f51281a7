// Looks the header record's fields up once.
#include "lines/HeaderFields.h"

#include "platform/dataset/ClientDataSet.h"

namespace lines {

// Resolves the header's field names to pointers at construction, so that code such as BillTotals
// reaches header values through members without a search by name.
HeaderFields::HeaderFields(platform::ClientDataSet &h)
{
    const auto f = [&h](const char *name) { return h.fieldByName(QString::fromLatin1(name)); };
    // The members have no default value, so a pointer added to the struct must be assigned here or
    // it stays indeterminate.
    MASTERBILLID = f("MASTERBILLID");
    BILL_DATE = f("BILL_DATE");
    PROVIDER_ID = f("PROVIDER_ID");
    SOURCEID = f("SOURCEID");
    STORE_ID = f("STORE_ID");
    STOCK_ID = f("STOCK_ID");
    TAX_KIND = f("TAX_KIND");
    PRICE_FLAG = f("PRICE_FLAG");
    IDISCOUNT = f("IDISCOUNT");
    TFREE_AMT = f("TFREE_AMT");
    TOTAL_AMT = f("TOTAL_AMT");
    TOTAL_TAX = f("TOTAL_TAX");
    TOTAL_MONEY = f("TOTAL_MONEY");
    TOTAL_DISCOUNT = f("TOTAL_DISCOUNT");
    TOTAL_DISCOUNT2 = f("TOTAL_DISCOUNT2");
    PAYED_AMT = f("PAYED_AMT");
    SURPLUS = f("SURPLUS");
}

} // namespace lines
