// A query result that makes its rows as it goes, like a database cursor: 51 columns shaped like
// bill lines (30 texts: codes, dates, Chinese names, empty notes; 21 numbers), fresh values per
// row so that nothing is shared with an earlier row.
#pragma once

#include "platform/dataset/QueryResult.h"

#include <QList>

namespace bench {

class GeneratedResult : public platform::QueryResult
{
public:
    explicit GeneratedResult(int rows);

    static QList<platform::QueryColumn> columns();
    static int amountColumn(); // index of AMT
    static int nameColumn();   // index of PROD_NAME

    int columnCount() const override;
    platform::QueryColumn column(int index) const override;
    bool next() override;
    QVariant value(int column) const override;

private:
    QList<platform::QueryColumn> m_columns;
    int m_rows;
    int m_current = -1;
    QVariantList m_values;
};

} // namespace bench
