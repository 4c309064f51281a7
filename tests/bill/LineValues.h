// The values of a bill line that the bill tests enter; the rest is filled as a resolved product
// would fill it.
#pragma once

#include <QString>

namespace billtest {

struct LineValues
{
    QString prodId;
    double qty = 1;
    double stdCost = 10;
    QString stockQty = QStringLiteral("N");
    double netCost = 0; // 0: the same as stdCost
    QString remark;     // left empty when empty
    double giveQty = 0;
};

} // namespace billtest
