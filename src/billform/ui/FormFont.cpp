// The bill form's font.
#include "billform/ui/FormFont.h"

QFont FormFont::font()
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    // In pixels, since the column widths it has to fit are pixels whatever the screen's density.
    f.setPixelSize(12);
    return f;
}
