// An open statement as the result a data set opens from: the data set pulls rows from the cursor
// as it needs them. Dates and times arrive as texts in the system's formats ("yyyy/MM/dd").
#pragma once

#include "platform/dataset/QueryResult.h"

#include <memory>

namespace data {

class Statement;

class StatementResult : public platform::QueryResult
{
public:
    // The statement must be open (Statement::open) and outlive this result.
    explicit StatementResult(Statement &statement);
    // Owns the statement (open already), for a data set that reads the result later.
    explicit StatementResult(std::unique_ptr<Statement> statement);
    ~StatementResult() override;

    int columnCount() const override;
    platform::QueryColumn column(int index) const override;
    bool next() override;
    QVariant value(int column) const override;

private:
    std::unique_ptr<Statement> m_owned;
    Statement &m_statement;
};

} // namespace data
