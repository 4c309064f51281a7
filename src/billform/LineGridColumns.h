// The columns of the line grid bsSkinDBGrid1, in order: the field each shows, its width and
// whether it is read-only or carries an ellipsis button. Titles are the fields' display labels.
// The widget builds the grid from this list; the logic fills the last-input-column box from it.
#pragma once

#include <QList>
#include <QString>

namespace billform {

struct LineGridColumn
{
    QString fieldName;
    int width = 0; // pixels; 0: the field's default width
    bool readOnly = false;
    bool ellipsis = false; // TEMPPRODID opens the product-code menu, V_UNIT the unit menu
};

class LineGridColumns
{
public:
    static const QList<LineGridColumn> &columns(); // fifteen, RECID first, REMARK last
};

} // namespace billform
