// The display labels of the columns of the tables the bill form lists: the suppliers, employees,
// departments, projects, sale packages and products, and the two bill tables (the fields of the
// bill records and the line table's generated key). Lists opened with every column of a table
// ("select *") take their labels from here, so that no grid or field chooser shows a column name.
#pragma once

#include <QString>

namespace platform {
class ClientDataSet;
}

namespace data {

class ColumnLabels
{
public:
    // The label of table's column (both compared without regard to case); empty when unknown.
    static QString labelOf(const QString &table, const QString &column);
    // Gives every field of dataSet that has no label of its own its column's label in table.
    static void labelFields(const QString &table, platform::ClientDataSet &dataSet);
};

} // namespace data
