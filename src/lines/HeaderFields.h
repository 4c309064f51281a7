// The fields of the bill header that the line rules read and write, looked up once.
#pragma once

namespace platform {
class ClientDataSet;
class Field;
} // namespace platform

namespace lines {

struct HeaderFields
{
    // The header list must have the header record's persistent fields.
    explicit HeaderFields(platform::ClientDataSet &headerList);

    platform::Field *MASTERBILLID, *BILL_DATE, *PROVIDER_ID, *SOURCEID, *STORE_ID, *STOCK_ID;
    platform::Field *TAX_KIND, *PRICE_FLAG, *IDISCOUNT, *TFREE_AMT, *TOTAL_AMT, *TOTAL_TAX;
    platform::Field *TOTAL_MONEY, *TOTAL_DISCOUNT, *TOTAL_DISCOUNT2, *PAYED_AMT, *SURPLUS;
};

} // namespace lines
