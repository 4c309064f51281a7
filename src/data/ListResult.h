// A list's statement as the result a data set opens from, with the two answers that let the data
// set reach the end of a long list without reading its middle: the number of rows (the same
// query counted by the engine) and the same rows last first (the query with its ORDER BY turned
// round, which the engine serves from the same index read backwards, or from a descending one).
//
// The count and the reverse run on the browsing connection's read transaction with the bindings
// the list was opened with. A query without a final ORDER BY the engine can turn round (or one
// whose order is not total, which the owner says by not asking for it) is only counted.
#pragma once

#include "data/StatementResult.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace data {

class BrowsingConnection;

class ListResult : public StatementResult
{
public:
    struct Query
    {
        QString sql;
        QList<QPair<QString, QVariant>> binds;
        bool reversible = false; // the ORDER BY is total: it ends with the list's key
    };

    // The statement is open on query's sql with its bindings, and outlives this result.
    ListResult(BrowsingConnection &browsing, Statement &statement, Query query);
    ListResult(BrowsingConnection &browsing, std::unique_ptr<Statement> statement, Query query);

    std::optional<qint64> rowCount() override;
    std::unique_ptr<platform::QueryResult> reversed() override;
    // A reversible list ordered by one item (its key) keeps its order from one read to the next.
    bool keepsOrder() const override;

    // "SELECT COUNT(*) FROM (sql)" with sql's final PLAN and ORDER BY left out.
    static QString countSql(const QString &sql);
    // sql with each item of its final ORDER BY in the other direction; empty when it has none or
    // the order cannot simply be turned (NULLS placement, a row limit after it).
    static QString reversedSql(const QString &sql);

private:
    BrowsingConnection &m_browsing;
    Query m_query;
};

} // namespace data
