// Display formats of number fields: "#,#0", "#,#0.00" and the like. A ',' in the integer part
// groups thousands, '0' is a digit always shown, '#' one shown only when needed. Rounding is half
// away from zero on the value's 18 significant decimal digits (as the rounding of totals does), so
// 2.5 shows as 3 and 0.125 as 0.13 in "#,#0.00". Display only: values keep their precision.
#pragma once

#include <QString>

namespace platform {

class NumberFormat
{
public:
    // Whether the pattern is one this formatter understands (empty means no format).
    static bool isValid(const QString &pattern);
    // The value shown with the pattern; an empty pattern gives the plain number text.
    static QString format(double value, const QString &pattern);
    // The plain text of a number: up to 15 significant digits, no grouping.
    static QString plain(double value);
};

} // namespace platform
