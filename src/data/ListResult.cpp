// The count and the reverse order of a list's statement.
#include "data/ListResult.h"

#include "data/BrowsingConnection.h"
#include "data/FbError.h"
#include "data/Statement.h"

#include <QRegularExpression>
#include <QStringList>

namespace data {

namespace {

// Where the statement's own final ORDER BY (and a PLAN before it) begins, outside parentheses;
// -1 when there is none.
qsizetype finalClause(const QString &sql, const QString &word)
{
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plan(QStringLiteral("\\bPLAN\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression &re = word == QLatin1String("PLAN") ? plan : orderBy;
    qsizetype found = -1;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && c.isLetter() && (i == 0 || !sql.at(i - 1).isLetterOrNumber())) {
            const QRegularExpressionMatch m = re.match(sql, i, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                found = i;
        }
    }
    return found;
}

void bindAll(Statement &statement, const QList<QPair<QString, QVariant>> &binds)
{
    for (const auto &[name, value] : binds)
        statement.bind(name, value);
}

} // namespace

ListResult::ListResult(BrowsingConnection &browsing, Statement &statement, Query query)
    : StatementResult(statement), m_browsing(browsing), m_query(std::move(query))
{
}

ListResult::ListResult(BrowsingConnection &browsing, std::unique_ptr<Statement> statement, Query query)
    : StatementResult(std::move(statement)), m_browsing(browsing), m_query(std::move(query))
{
}

QString ListResult::countSql(const QString &sql)
{
    qsizetype end = finalClause(sql, QStringLiteral("PLAN"));
    const qsizetype order = finalClause(sql, QStringLiteral("ORDER BY"));
    if (end < 0 || (order >= 0 && order < end))
        end = order;
    return QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(end < 0 ? sql : sql.left(end));
}

QString ListResult::reversedSql(const QString &sql)
{
    const qsizetype at = finalClause(sql, QStringLiteral("ORDER BY"));
    if (at < 0)
        return {};
    static const QRegularExpression head(QStringLiteral("^ORDER\\s+BY\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString items = sql.mid(at);
    items.remove(head);
    static const QRegularExpression refused(QStringLiteral("\\b(NULLS|ROWS|FETCH|OFFSET|COLLATE)\\b|[()]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (items.contains(refused))
        return {};
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|ASCENDING|DESC|DESCENDING)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList turned;
    for (QString item : items.split(QLatin1Char(','))) {
        item = item.trimmed();
        const QRegularExpressionMatch m = direction.match(item);
        const bool descending =
            m.hasMatch() && m.captured(1).startsWith(QLatin1String("DESC"), Qt::CaseInsensitive);
        if (m.hasMatch())
            item.truncate(m.capturedStart());
        if (item.isEmpty())
            return {};
        turned.append(item + (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    return sql.left(at) + QStringLiteral("ORDER BY ") + turned.join(QStringLiteral(", "));
}

std::optional<qint64> ListResult::rowCount()
{
    // A command the engine cannot count as a derived table is simply not counted.
    try {
        std::unique_ptr<Statement> count = m_browsing.prepare(countSql(m_query.sql));
        bindAll(*count, m_query.binds);
        count->open(m_browsing.readTransaction());
        const std::optional<qint64> rows =
            count->next() ? std::optional<qint64>(count->value(0).toLongLong()) : std::nullopt;
        count->close();
        return rows;
    } catch (const FbError &) {
        return std::nullopt;
    }
}

// A total order of one item is the order of the list's key alone: a bill that came after another
// comes after it again at every read, whatever was added, removed or changed meanwhile.
bool ListResult::keepsOrder() const
{
    if (!m_query.reversible)
        return false;
    const QString turned = reversedSql(m_query.sql);
    return !turned.isEmpty() && !turned.mid(finalClause(turned, QStringLiteral("ORDER BY"))).contains(QLatin1Char(','));
}

std::unique_ptr<platform::QueryResult> ListResult::reversed()
{
    if (!m_query.reversible)
        return nullptr;
    Query turned = m_query;
    turned.sql = reversedSql(m_query.sql);
    if (turned.sql.isEmpty())
        return nullptr;
    std::unique_ptr<Statement> statement = m_browsing.prepare(turned.sql);
    bindAll(*statement, turned.binds);
    statement->open(m_browsing.readTransaction());
    // The reverse of the reverse is the list itself: the data set does not ask.
    turned.reversible = false;
    return std::make_unique<ListResult>(m_browsing, std::move(statement), std::move(turned));
}

} // namespace data
