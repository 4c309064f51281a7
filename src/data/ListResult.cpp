// The count and the reverse order of a list's statement.
#include "data/ListResult.h"

#include "data/BrowsingConnection.h"
#include "data/FbError.h"
#include "data/Statement.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace data {

namespace {

// The expression of a clause's words ("ORDER BY"), or of any of several ("UNION|HAVING"), as a
// whole word each; made once per list of words.
const QRegularExpression &clauseExpression(const QString &words)
{
    static thread_local QHash<QString, QRegularExpression> made;
    auto it = made.constFind(words);
    if (it == made.constEnd()) {
        QStringList alternatives;
        for (const QString &word : words.split(QLatin1Char('|')))
            alternatives.append(
                QRegularExpression::escape(word).replace(QStringLiteral("\\ "), QStringLiteral("\\s+")));
        it = made.insert(
            words, QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(alternatives.join(QLatin1Char('|'))),
                                      QRegularExpression::CaseInsensitiveOption));
    }
    return *it;
}

// Where the statement's own final clause of the word (ORDER BY, PLAN, WHERE, ...; or the last of
// several words "A|B") begins, outside parentheses and quotes; -1 when there is none.
qsizetype finalClause(const QString &sql, const QString &word)
{
    const QRegularExpression &re = clauseExpression(word);
    qsizetype found = -1;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close; // a doubled quote is two quoted parts in a row
        } else if (c == QLatin1Char('('))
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

// The item of a final ORDER BY of one item, without its direction; empty when there is none.
QString orderKey(const QString &sql, bool *descending)
{
    const qsizetype at = finalClause(sql, QStringLiteral("ORDER BY"));
    if (at < 0)
        return {};
    static const QRegularExpression item(
        QStringLiteral("^ORDER\\s+BY\\s+([A-Za-z_][A-Za-z0-9_$]*(?:\\.[A-Za-z_][A-Za-z0-9_$]*)?)"
                       "(?:\\s+(ASC|ASCENDING|DESC|DESCENDING))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = item.match(sql.mid(at));
    if (!m.hasMatch())
        return {};
    *descending = m.captured(2).startsWith(QLatin1String("DESC"), Qt::CaseInsensitive);
    return m.captured(1);
}

} // namespace

ListResult::ListResult(BrowsingConnection &browsing, Statement &statement, Query query)
    : StatementResult(statement), m_browsing(browsing), m_query(std::move(query)), m_list(m_query)
{
}

ListResult::ListResult(BrowsingConnection &browsing, std::unique_ptr<Statement> statement, Query query)
    : StatementResult(std::move(statement)), m_browsing(browsing), m_query(std::move(query)), m_list(m_query)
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

QString ListResult::keyedSql(const QString &sql, const QString &op, const QString &parameter)
{
    bool descending = false;
    const QString key = orderKey(sql, &descending);
    if (key.isEmpty())
        return {};
    return conditionedSql(sql, QStringLiteral("%1 %2 :%3").arg(key, op, parameter));
}

QString ListResult::conditionedSql(const QString &sql, const QString &condition)
{
    if (finalClause(sql, QStringLiteral("UNION|GROUP BY|HAVING|FIRST|SKIP|ROWS|FETCH|OFFSET")) >= 0)
        return {};
    qsizetype end = finalClause(sql, QStringLiteral("ORDER BY"));
    const qsizetype plan = finalClause(sql, QStringLiteral("PLAN"));
    if (plan >= 0 && plan < end)
        end = plan;
    const qsizetype where = finalClause(sql, QStringLiteral("WHERE"));
    if (where >= 0 && where < end) {
        const qsizetype from = where + 5;
        return sql.left(where) + QStringLiteral("WHERE (") + sql.mid(from, end - from).trimmed() +
               QStringLiteral(") AND ") + condition + QLatin1Char(' ') + sql.mid(end);
    }
    return sql.left(end).trimmed() + QStringLiteral(" WHERE ") + condition + QLatin1Char(' ') + sql.mid(end);
}

std::optional<qint64> ListResult::rowCount()
{
    return countOf(m_query);
}

std::optional<qint64> ListResult::countOf(const Query &query)
{
    // A command the engine cannot count as a derived table is simply not counted.
    try {
        std::unique_ptr<Statement> count = m_browsing.prepare(countSql(query.sql));
        bindAll(*count, query.binds);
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
    return !turned.isEmpty() &&
           !turned.mid(finalClause(turned, QStringLiteral("ORDER BY"))).contains(QLatin1Char(','));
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

namespace data {

// A result entered at a key answers for the whole list too: the key's condition is added to the
// list's own query, not to the one this result runs.
std::optional<ListResult::Query> ListResult::keyedQuery(const QVariant &key, bool before) const
{
    if (!keepsOrder() || key.isNull())
        return std::nullopt;
    bool descending = false;
    orderKey(m_list.sql, &descending);
    // In a descending list the rows before a key are the greater ones.
    const QString op = before ? (descending ? QStringLiteral(">") : QStringLiteral("<"))
                              : (descending ? QStringLiteral("<=") : QStringLiteral(">="));
    // A parameter name of its own, so that a list entered twice (or a query that names its own
    // parameters so) keeps each value apart.
    const QString parameter = freeParameter(QStringLiteral("LIST_KEY"));
    Query keyed = m_list;
    keyed.sql = keyedSql(m_list.sql, op, parameter);
    if (keyed.sql.isEmpty())
        return std::nullopt;
    keyed.binds.append({parameter, key});
    return keyed;
}

std::unique_ptr<platform::QueryResult> ListResult::opened(Query query)
{
    // A key the engine cannot compare with the list's key (a text that is no number, say) is an
    // answer the list does not have, like a statement it cannot prepare.
    //
    // The statement run is the query with a row limit it never reaches: told that the first rows
    // are what counts, the engine walks an index of the key from the key on, as it does for the
    // list itself. Without it, where the list's condition picks an index that also bounds the key
    // but runs the other way (the kind-and-number index of the header list, for the bills after
    // a key in ascending order), it fetches and sorts the whole side before the first row. The
    // result's own query stays without the limit, so that it is counted, turned and entered again
    // like any list.
    try {
        std::unique_ptr<Statement> statement =
            m_browsing.prepare(query.sql + QStringLiteral(" ROWS 9223372036854775807"));
        bindAll(*statement, query.binds);
        statement->open(m_browsing.readTransaction());
        auto entered = std::make_unique<ListResult>(m_browsing, std::move(statement), std::move(query));
        entered->m_list = m_list;
        return entered;
    } catch (const FbError &) {
        return nullptr;
    }
}

QString ListResult::freeParameter(const QString &name) const
{
    const QStringList taken = NamedParameters::parse(m_list.sql).names;
    QString parameter = name;
    for (int n = 2; taken.contains(parameter); ++n)
        parameter = name + QString::number(n);
    return parameter;
}

// The engine looks for the row: a prefix of the key itself through its index, any other column
// by passing the rows in the list's order until the first that matches. A text compared without
// regard to case is compared in capitals on both sides.
std::optional<QVariant> ListResult::firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                                  bool caseInsensitive)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!keepsOrder() || value.isNull() || !plain.match(column).hasMatch())
        return std::nullopt;
    bool descending = false;
    QString key = orderKey(m_list.sql, &descending);
    key = key.mid(key.lastIndexOf(QLatin1Char('.')) + 1);
    const QString parameter = freeParameter(QStringLiteral("LIST_FIND"));
    const QString target = caseInsensitive ? QStringLiteral("UPPER(%1)").arg(column) : column;
    Query found = m_list;
    found.sql = conditionedSql(m_list.sql, QStringLiteral("%1 %2 :%3")
                                                .arg(target, prefix ? QStringLiteral("STARTING WITH")
                                                                    : QStringLiteral("="),
                                                     parameter));
    if (found.sql.isEmpty())
        return std::nullopt;
    found.binds.append({parameter, caseInsensitive ? QVariant(value.toString().toUpper()) : value});
    std::unique_ptr<platform::QueryResult> rows = opened(std::move(found));
    if (!rows)
        return std::nullopt;
    int keyColumn = -1;
    for (int c = 0; c < rows->columnCount() && keyColumn < 0; ++c)
        if (rows->column(c).name.compare(key, Qt::CaseInsensitive) == 0)
            keyColumn = c;
    if (keyColumn < 0)
        return std::nullopt;
    if (!rows->next())
        return QVariant();
    return rows->value(keyColumn);
}

std::optional<qint64> ListResult::rowsBefore(const QVariant &key)
{
    std::optional<Query> before = keyedQuery(key, true);
    if (!before)
        return std::nullopt;
    return countOf(*before);
}

std::unique_ptr<platform::QueryResult> ListResult::startingAt(const QVariant &key)
{
    std::optional<Query> from = keyedQuery(key, false);
    return from ? opened(std::move(*from)) : nullptr;
}

std::unique_ptr<platform::QueryResult> ListResult::endingBefore(const QVariant &key)
{
    std::optional<Query> before = keyedQuery(key, true);
    if (!before)
        return nullptr;
    before->sql = reversedSql(before->sql);
    return before->sql.isEmpty() ? nullptr : opened(std::move(*before));
}

} // namespace data
