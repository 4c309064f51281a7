// Display formats by number of decimals.
#include "settings/NumberFormats.h"

namespace settings {

// Turns a decimals setting into a display format: 2 gives "#,#0.00", while 4 or -1 reaches the
// default branch and gives an empty text.
QString NumberFormats::forDecimals(int decimals)
{
    switch (decimals) {
    case 0:
        return QStringLiteral("#,#0");
    case 1:
        return QStringLiteral("#,#0.0");
    case 2:
        return QStringLiteral("#,#0.00");
    case 3:
        return QStringLiteral("#,#0.000");
    default:
        return QString();
    }
}

} // namespace settings
