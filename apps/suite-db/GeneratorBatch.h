// Bulk rows into one table for the benchmark data generator: one prepared INSERT run for every
// row, committed every so many rows so that a load of millions of rows keeps memory flat.
#pragma once

#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace suitedb {

class GeneratorBatch
{
public:
    GeneratorBatch(data::Attachment &db, const QString &table, const QStringList &columns,
                   long long rowsPerCommit = 20000);
    ~GeneratorBatch(); // rolls back what was not committed by finish()
    GeneratorBatch(const GeneratorBatch &) = delete;
    GeneratorBatch &operator=(const GeneratorBatch &) = delete;

    // One row, its values in the order of the columns; a null QVariant writes NULL.
    void add(const QVariantList &values);
    // Commits the rows not yet committed. Nothing may be added afterwards.
    void finish();
    long long rows() const { return m_rows; }

private:
    data::Attachment &m_db;
    QString m_table;
    QStringList m_columns;
    long long m_rowsPerCommit;
    long long m_rows = 0;
    long long m_uncommitted = 0;
    std::optional<data::Transaction> m_transaction;
    std::unique_ptr<data::Statement> m_statement;
};

} // namespace suitedb
