// One product counted on the handheld terminal: the code as scanned, the quantity and the unit.
#pragma once

#include <QString>

namespace pt600 {

struct CountedProduct
{
    QString code;
    double qty = 0;
    QString unit;

    friend bool operator==(const CountedProduct &, const CountedProduct &) = default;
};

} // namespace pt600
