// A bill's voucher as the accounting programs leave it in ACC_MAIN: its number, summary, transfer
// date and department. A bill has a voucher when such a row exists with a number.
#pragma once

#include <QString>

namespace bill {

struct Voucher
{
    QString masterBillId; // ACC_MAIN.masterbillid, the voucher's own number
    QString remark;       // REMARK
    QString chgDate;      // chg_date, the transfer date
    QString depNo;        // DEP_NO
};

} // namespace bill
