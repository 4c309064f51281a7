// The fifteen columns of the line grid.
#include "billform/LineGridColumns.h"

namespace billform {

// Builds the grid's column list once, on the first call, and returns the same constant list from
// then on. Each entry gives field name, width, read-only and ellipsis in that order, and the entry
// order is the column order. Width 0 means the field's default width, not a hidden column.
const QList<LineGridColumn> &LineGridColumns::columns()
{
    static const QList<LineGridColumn> list = {
        {QStringLiteral("RECID"), 26, true, false},      {QStringLiteral("TEMPPRODID"), 122, false, true},
        {QStringLiteral("PROD_NAME"), 228, true, false}, {QStringLiteral("V_QTY"), 46, false, false},
        {QStringLiteral("V_UNIT"), 43, true, true},      {QStringLiteral("B_PRICE"), 61, false, false},
        {QStringLiteral("U_DIS"), 42, false, false},     {QStringLiteral("V_PRICE"), 54, true, false},
        {QStringLiteral("AMT"), 0, true, false},         {QStringLiteral("V_GIVE_QTY"), 41, false, false},
        {QStringLiteral("SALE_PRICE"), 0, true, false},  {QStringLiteral("DISCOUNT"), 48, true, false},
        {QStringLiteral("STOCK_ID"), 0, false, false},   {QStringLiteral("PROD_SCALE"), 138, true, false},
        {QStringLiteral("REMARK"), 0, false, false},
    };
    return list;
}

} // namespace billform
