// Rounding to a whole number, halves away from zero.
#include "lines/RoundToInt.h"

#include <cmath>

namespace lines {

int RoundToInt(double value)
{
    // std::round decides on the exact binary value. Every double within the 32-bit range carries
    // fewer than 18 significant decimal digits of fraction that matter here, so this is the same
    // decision as rounding its 18-digit decimal form: only a true half goes away from zero.
    if (!RoundsIntoInt(value))
        return 0;
    return int(std::round(value)); // -0.0 converts to 0
}

bool RoundsIntoInt(double value)
{
    const double rounded = std::round(value);
    return rounded >= -2147483648.0 && rounded <= 2147483647.0;
}

} // namespace lines
