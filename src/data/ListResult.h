// A list's statement as the result a data set opens from, with the two answers that let the data
// set reach the end of a long list without reading its middle: the number of rows (the same
// query counted by the engine) and the same rows last first (the query with its ORDER BY turned
// round, which the engine serves from the same index read backwards, or from a descending one).
//
// The count and the reverse run on the browsing connection's read transaction with the bindings
// the list was opened with. A query without a final ORDER BY the engine can turn round (or one
// whose order is not total, which the owner says by not asking for it) is only counted.
//
// A list ordered by its key alone is also entered in the middle: the same statement with the key
// compared to a bound value added to its condition, which the engine serves from the key's index
// as it serves the order, counted for the place of a key or opened as a list of its own.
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
    // Only for a list that keeps its order; nullopt / nullptr for a null key or a statement the
    // key's condition cannot be added to. The list's key holds no null (a row with none would be
    // on neither side of any key).
    std::optional<qint64> rowsBefore(const QVariant &key) override;
    std::unique_ptr<platform::QueryResult> startingAt(const QVariant &key) override;
    std::unique_ptr<platform::QueryResult> endingBefore(const QVariant &key) override;
    // The list's statement with the column's condition added, its first row's key; only for a
    // plain column name.
    std::optional<QVariant> firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                          bool caseInsensitive) override;

    // "SELECT COUNT(*) FROM (sql)" with sql's final PLAN and ORDER BY left out.
    static QString countSql(const QString &sql);
    // sql with each item of its final ORDER BY in the other direction; empty when it has none or
    // the order cannot simply be turned (NULLS placement, a row limit after it).
    static QString reversedSql(const QString &sql);
    // sql with "key op :parameter" added to its final WHERE (or as its WHERE), where key is the
    // one item of its final ORDER BY; empty when it is ordered otherwise or the condition would
    // change what else the statement does (GROUP BY, HAVING, UNION, a row limit).
    static QString keyedSql(const QString &sql, const QString &op, const QString &parameter);
    // sql with condition added to its final WHERE (or as its WHERE); empty as for keyedSql.
    static QString conditionedSql(const QString &sql, const QString &condition);

private:
    // The list's query with its key compared to key: "before" the rows that come before it, else
    // the rows from it on; nullopt when the list does not keep its order or the key is null.
    std::optional<Query> keyedQuery(const QVariant &key, bool before) const;
    // A parameter name the list's own statement does not use.
    QString freeParameter(const QString &name) const;
    std::unique_ptr<platform::QueryResult> opened(Query query);
    std::optional<qint64> countOf(const Query &query);

    BrowsingConnection &m_browsing;
    Query m_query; // what this result runs
    Query m_list;  // the list's own query: the same, or the one this result was entered from
};

} // namespace data
