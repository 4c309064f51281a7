// The face and size the bill form draws its texts in. The line grid's columns have fixed widths
// in pixels; the digits of this face are narrow enough that a price of 9,999.99 fits the narrowest
// price column with the cell's margins, at the size of ordinary desktop text, and the same face
// draws the Chinese names, so that a line reads in one face.
#pragma once

#include <QFont>

class FormFont
{
public:
    static QFont font();
};
