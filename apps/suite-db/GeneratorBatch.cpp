// Bulk rows into one table for the benchmark data generator.
#include "GeneratorBatch.h"

#include <stdexcept>

namespace suitedb {

// Prepares one INSERT for a table and runs it for each added row, committing in portions. The
// statement outlives the transaction it was prepared in: after a commit the next add() opens a new
// transaction and executes the same statement there. finish() must be called at the end, or the
// rows since the last commit are lost.
GeneratorBatch::GeneratorBatch(data::Attachment &db, const QString &table, const QStringList &columns,
                               long long rowsPerCommit)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerCommit(qMax(1LL, rowsPerCommit))
{
    QStringList params;
    for (const QString &c : columns)
        params << u':' + c;
    m_transaction.emplace(m_db);
    m_statement =
        std::make_unique<data::Statement>(*m_transaction, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                              .arg(table, columns.join(QStringLiteral(", ")),
                                                                   params.join(QStringLiteral(", "))));
}

GeneratorBatch::~GeneratorBatch()
{
    m_statement.reset();
}

void GeneratorBatch::add(const QVariantList &values)
{
    // finish() releases the statement, so a missing one marks a finished batch.
    if (!m_statement)
        throw std::logic_error(("rows added to " + m_table + " after its batch was finished").toStdString());
    if (values.size() != m_columns.size())
        throw std::logic_error(("wrong number of values for " + m_table).toStdString());
    // Opened only when a row arrives, so a load that ends exactly on a commit leaves no empty
    // transaction behind.
    if (!m_transaction)
        m_transaction.emplace(m_db);
    for (qsizetype i = 0; i < values.size(); ++i)
        m_statement->bind(m_columns[i], values[i]);
    m_statement->execute(*m_transaction);
    ++m_rows;
    // With 20000 rows per commit, a load of 50000 commits at 20000 and 40000, and finish() commits
    // the last 10000.
    if (++m_uncommitted >= m_rowsPerCommit) {
        m_transaction->commit();
        m_transaction.reset();
        m_uncommitted = 0;
    }
}

void GeneratorBatch::finish()
{
    if (m_transaction) {
        m_transaction->commit();
        m_transaction.reset();
    }
    m_statement.reset();
}

} // namespace suitedb
