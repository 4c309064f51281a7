// Mapping Firebird columns onto the data set's field types.
#include "data/StatementResult.h"

#include "data/Statement.h"
#include "data/UsageError.h"

#include <QDate>
#include <QDateTime>

namespace data {

// Presents an open statement's cursor as the result a data set reads: column() describes the
// fields, next() moves the cursor and value() reads the current row. column() and value() both
// switch on the column type and must agree, so a date is declared as a string field and delivered
// as text. The run count taken at construction is compared again in next() and in the destructor.
// The statement must therefore be opened first, because opening it counts as a run.
StatementResult::StatementResult(Statement &statement) : m_statement(statement), m_run(statement.runCount())
{
}

// m_owned is declared before m_statement, so it already holds the statement when the reference is
// bound through it. Swapping the two members would dereference a pointer not yet initialised.
StatementResult::StatementResult(std::unique_ptr<Statement> statement)
    : m_owned(std::move(statement)), m_statement(*m_owned), m_run(m_statement.runCount())
{
}

StatementResult::~StatementResult()
{
    if (m_statement.runCount() != m_run || !m_statement.isOpen())
        return;
    try {
        m_statement.close();
    } catch (...) {
        // A cursor that cannot be closed any more went with its connection.
    }
}

void StatementResult::checkOwnRun() const
{
    if (m_statement.runCount() != m_run)
        throw UsageError(QStringLiteral("The statement of this result has been run again; its rows are gone"));
}

int StatementResult::columnCount() const
{
    return m_statement.columnCount();
}

platform::QueryColumn StatementResult::column(int index) const
{
    const ColumnInfo &c = m_statement.columns().at(index);
    platform::QueryColumn q;
    q.name = c.name;
    switch (c.type) {
    case ColumnType::Text:
        q.type = platform::FieldType::String;
        q.width = c.width;
        break;
    case ColumnType::Integer:
        q.type = platform::FieldType::Integer;
        break;
    case ColumnType::Double:
        q.type = platform::FieldType::Float;
        break;
    case ColumnType::Boolean:
        q.type = platform::FieldType::Boolean;
        break;
    case ColumnType::Date:
        q.type = platform::FieldType::String;
        q.width = 10;
        break;
    case ColumnType::Time:
        q.type = platform::FieldType::String;
        q.width = 8;
        break;
    case ColumnType::Timestamp:
        q.type = platform::FieldType::String;
        // 19 is the ten characters of the date, a space and the eight of the time, as value()
        // formats them.
        q.width = 19;
        break;
    case ColumnType::TextBlob:
    case ColumnType::Blob:
        q.type = platform::FieldType::String;
        break;
    }
    return q;
}

bool StatementResult::next()
{
    checkOwnRun();
    return m_statement.next();
}

QVariant StatementResult::value(int column) const
{
    const QVariant v = m_statement.value(column);
    // NULL leaves before the conversions; otherwise an integer NULL would arrive as 0.
    if (v.isNull())
        return v;
    switch (m_statement.columns().at(column).type) {
    case ColumnType::Date:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case ColumnType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case ColumnType::Timestamp:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case ColumnType::Integer:
        return int(v.toLongLong());
    default:
        return v;
    }
}

} // namespace data
