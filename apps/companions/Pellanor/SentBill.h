// One bill of the send check: the bill, its supplier and total, and its voucher if accounting has
// it (the first ACC_MAIN row with SOURCE_ID = the bill number and SOURCE_FLAG "H").
#pragma once

#include <QString>

namespace pellanor {

struct SentBill
{
    QString billId;
    QString billDate;
    QString providerId;
    QString providerName;
    double totalMoney = 0;
    QString voucherId; // empty: not transferred
    QString voucherDate;

    bool transferred() const { return !voucherId.isEmpty(); }
};

} // namespace pellanor
