// One column of a DBGrid: the field it shows, its title (the field's display label when empty),
// its width in pixels (0: wide enough for the field's width and the title), whether the grid
// refuses edits in it, and whether its current cell carries an ellipsis button.
#pragma once

#include <QString>

namespace platform {

struct DBGridColumn
{
    QString fieldName;
    QString title;
    int width = 0;
    bool readOnly = false;
    bool ellipsisButton = false;
};

} // namespace platform
