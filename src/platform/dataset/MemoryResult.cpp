// A query result held in memory.
#include "platform/dataset/MemoryResult.h"

#include "platform/dataset/DataSetError.h"

namespace platform {

// Each initial row goes through addRow, so the width check covers these too; one that does not fit
// makes the constructor throw.
MemoryResult::MemoryResult(QList<QueryColumn> columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
{
    for (const QVariantList &row : rows)
        addRow(row);
}

void MemoryResult::addRow(const QVariantList &row)
{
    if (row.size() != m_columns.size())
        throw DataSetError(QStringLiteral("A row of %1 values does not fit a result of %2 columns")
                               .arg(row.size())
                               .arg(m_columns.size()));
    m_rows.append(row);
}

int MemoryResult::columnCount() const
{
    return int(m_columns.size());
}

QueryColumn MemoryResult::column(int index) const
{
    return m_columns.at(index);
}

bool MemoryResult::next()
{
    // The cursor starts at -1 and stops one past the last row, so repeated calls at the end keep
    // returning false.
    if (m_current < m_rows.size())
        ++m_current;
    return m_current < m_rows.size();
}

QVariant MemoryResult::value(int column) const
{
    // Before the first next() and past the end there is no current row, and the invalid QVariant
    // returned reads as null.
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).at(column);
}

} // namespace platform
