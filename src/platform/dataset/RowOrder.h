// The orders of a data set's rows: the loaded order (rows as read, with posted and deleted rows;
// places of rows not read yet hold RowStore::kUnread) and, while the data set is ordered by a
// field, the rows sorted by that field, ascending and stable (equal values keep their loaded
// order; text by its Big5 bytes, nulls first). Holds the named index definitions and which order
// is chosen; the choice stays across close and open.
//
// While ordered by a field every row is read and the loaded order is kept sorted by seq.
#pragma once

#include "platform/dataset/RowStore.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

class ClientDataSet;
class Field;
class PackedRow;

class RowOrder
{
public:
    using RowId = RowStore::RowId;

    explicit RowOrder(ClientDataSet &dataSet) : m_ds(dataSet) {}

    // The rows in the order in use.
    const std::vector<RowId> &rows() const { return m_field ? m_sorted : m_natural; }
    std::vector<RowId> &natural() { return m_natural; }
    const std::vector<RowId> &natural() const { return m_natural; }
    // The field the rows are ordered by while open; nullptr in the loaded order.
    Field *field() const { return m_field; }
    bool isSorted() const { return m_field != nullptr; }

    void clear()
    {
        m_natural.clear();
        m_sorted.clear();
    }
    // Binds the chosen field (throws when the data set has no such field, or it is calculated).
    void bind();
    void unbind() { m_field = nullptr; }
    // Sorts the loaded order by the bound field, numbering the rows' seq in the loaded order.
    void apply();
    // A stored row came, changed or went (see ClientDataSet::rowChanged): the sorted rows follow.
    // Returns the row's new place when it took one.
    std::optional<int> rowChanged(RowId id, const PackedRow *before, const PackedRow *after);
    // The row's position in the loaded order.
    int naturalPosition(RowId id) const;

    // The public face (see ClientDataSet::setIndexFieldNames and the others).
    void setFieldNames(const QString &fieldName);
    QString fieldNames() const { return m_fieldNames; }
    void addIndex(const QString &name, const QString &fieldName);
    void clearIndexes();
    void setIndexName(const QString &name);
    QString indexName() const { return m_indexName; }

private:
    class SortKey;
    int sortedPosition(RowId id) const;

    ClientDataSet &m_ds;
    QList<QPair<QString, QString>> m_defs; // name, field
    QString m_indexName;
    QString m_fieldNames;
    Field *m_field = nullptr;     // bound while open
    std::vector<RowId> m_natural; // loaded order with inserts and deletes
    std::vector<RowId> m_sorted;  // the order by m_field
};

} // namespace platform
