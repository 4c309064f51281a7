// Whether a list is ordered by its key: its statement reads one table, ordered by one of that
// table's columns which by itself identifies a row (the primary key, or a unique index of that
// column alone over a column that holds no null), and gives that column among its own. Such a
// list can be read from both ends and entered at a key (ListResult's reversible query with the
// column as the data set's key field).
//
// Whether a column is such a key is asked of the database's own description of its indexes and
// constraints, once per table and column for each ListKey.
#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace data {

class BrowsingConnection;
class Statement;

class ListKey
{
public:
    explicit ListKey(BrowsingConnection &browsing) : m_browsing(browsing) {}

    // The table and the column of it a statement text is ordered by, upper case: a SELECT from
    // one table (with or without an alias, no join, no union, no row limit) whose final ORDER BY
    // is that one plain column, in either direction. nullopt for anything else.
    struct Order
    {
        QString table;
        QString column;
        QString qualifier; // the table's alias, or its name; the column may be qualified by either
    };
    static std::optional<Order> orderOf(const QString &sql);

    // The name of the statement's column (as its columns() name it) that is the list's key, or
    // an empty name when the list is not ordered by its key.
    QString of(const Statement &statement);

    // Whether the column alone identifies a row of the table.
    bool isKey(const QString &table, const QString &column);

private:
    BrowsingConnection &m_browsing;
    QHash<QString, bool> m_known; // "TABLE.COLUMN"
};

} // namespace data
