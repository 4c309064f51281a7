// A query result held in memory: columns and rows given up front. Used where rows come from
// somewhere other than a statement, and by tests and benchmarks.
#pragma once

#include "platform/dataset/QueryResult.h"

#include <QList>

namespace platform {

class MemoryResult : public QueryResult
{
public:
    explicit MemoryResult(QList<QueryColumn> columns, QList<QVariantList> rows = {});

    void addRow(const QVariantList &row);

    int columnCount() const override;
    QueryColumn column(int index) const override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QList<QueryColumn> m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_current = -1;
};

} // namespace platform
