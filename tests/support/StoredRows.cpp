// Rows of a query, read through the data layer.
#include "StoredRows.h"

#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace testsupport {

// Binds the values by parameter name, opens the query and collects the rows in the order they are
// fetched. A query without rows gives an empty list.
QList<QVariantMap> storedRows(data::Attachment &attachment, const QString &sql, const QVariantMap &bindings)
{
    data::Transaction transaction(attachment, data::TransactionKind::ReadOnly);
    data::Statement statement(transaction, sql);
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
        statement.bind(it.key(), it.value());
    statement.open(transaction);
    QList<QVariantMap> rows;
    while (statement.next()) {
        QVariantMap row;
        for (int i = 0; i < statement.columnCount(); ++i)
            row.insert(statement.columns().at(i).name, statement.value(i));
        rows.append(row);
    }
    statement.close();
    transaction.commit();
    return rows;
}

} // namespace testsupport
