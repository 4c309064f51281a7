// The display formats chosen by the decimals settings (Qty_Dot, PRICE_DOT, TOTAL_DOT, TAX_DOT).
#pragma once

#include <QString>

namespace settings {

class NumberFormats
{
public:
    // "#,#0", "#,#0.0", "#,#0.00" or "#,#0.000" for 0 to 3 decimals; an empty text (no format:
    // the field shows its value unformatted) for any other value.
    static QString forDecimals(int decimals);
};

} // namespace settings
