// An open statement as the result a data set opens from: the data set pulls rows from the cursor
// as it needs them. Dates and times arrive as texts in the system's formats ("yyyy/MM/dd").
//
// A data set that reads in packets keeps the result, and so the cursor, between fetches. The
// result belongs to the cursor it was made on: once the statement has been run again, reading on
// is an error rather than rows of the other run, and letting go of the result closes its cursor
// only (never a later one of the same statement).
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

    // The statement the rows come from.
    const Statement &statement() const { return m_statement; }

private:
    void checkOwnRun() const;

    std::unique_ptr<Statement> m_owned;
    Statement &m_statement;
    quint64 m_run;
};

} // namespace data
