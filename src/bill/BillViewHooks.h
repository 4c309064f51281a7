// What saving reads from and shows in the bill form's controls that are not bound to a field: the
// typed bill date of MaskEdit1, the tick of "會計系統連結" (CheckBox1) and the four voucher boxes
// of the "傳票資料" page.
#pragma once

#include "bill/Voucher.h"

#include <QString>
#include <functional>

namespace bill {

struct BillViewHooks
{
    std::function<QString()> billDateText;      // MaskEdit1's text
    std::function<bool()> accountingLinkTicked; // CheckBox1
    // ED_SourceID, ED_SourceMark, ED_SourceDate, ED_SourceDEPNO; all empty without a voucher.
    std::function<void(const Voucher &voucher)> showVoucher;
};

} // namespace bill
