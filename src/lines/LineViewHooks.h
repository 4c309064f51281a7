// What line entry reads from and writes to the bill form's controls: the product-code group
// 商品選擇 that decides how a typed code is matched, the captions of the unit menu, and what the
// return checks found (the tinted quantity cells and the status line).
#pragma once

#include "lines/ReturnFindings.h"

#include <QStringList>
#include <functional>

namespace lines {

struct LineViewHooks
{
    // The selected entry of bsSkinRadioGroup1: 0 商品編號, 1 第二代碼, 2 國際條碼, 3 不分碼.
    std::function<int()> productCodeIndex;
    // The three entries of PopupUnit: UNITNAME, PACK1 and PACK2 of the product resolved.
    std::function<void(const QStringList &)> setUnitMenuCaptions;
    // The return checks' findings, whenever they change.
    std::function<void(const ReturnFindings &)> showReturnFindings;
};

} // namespace lines
