// A list's key from its statement and the database's description of the table.
#include "data/ListKey.h"

#include "data/BrowsingConnection.h"
#include "data/ListResult.h"
#include "data/Statement.h"

#include <QRegularExpression>
#include <QStringList>

namespace data {

namespace {

const QString kIdentifier = QStringLiteral("[A-Za-z][A-Za-z0-9_$]*");

// The words at the statement's own level (outside parentheses and quotes), upper case, each with
// where it begins.
struct Word
{
    QString text;
    qsizetype at;
};

QList<Word> topLevelWords(const QString &sql)
{
    QList<Word> words;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                return {};
            i = close;
        } else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && c.isLetter() && (i == 0 || !sql.at(i - 1).isLetterOrNumber())) {
            qsizetype end = i;
            while (end < sql.size() &&
                   (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_' || sql.at(end) == u'$'))
                ++end;
            words.append({sql.mid(i, end - i).toUpper(), i});
            i = end - 1;
        }
    }
    return words;
}

} // namespace

std::optional<ListKey::Order> ListKey::orderOf(const QString &sql)
{
    // One item of a final ORDER BY, with no clause after it that changes what rows the list has
    // (a row limit, a union): the list's own test that its key can be compared to a value.
    if (ListResult::keyedSql(sql, QStringLiteral("="), QStringLiteral("K")).isEmpty())
        return std::nullopt;
    const QList<Word> words = topLevelWords(sql);
    if (words.isEmpty() || words.first().text != QLatin1String("SELECT"))
        return std::nullopt;
    qsizetype from = -1, fromEnd = -1, order = -1;
    static const QStringList ends{QStringLiteral("WHERE"),  QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                  QStringLiteral("PLAN"),   QStringLiteral("ORDER"), QStringLiteral("UNION"),
                                  QStringLiteral("WINDOW"), QStringLiteral("ROWS"),  QStringLiteral("FOR")};
    for (const Word &w : words) {
        if (from < 0) {
            if (w.text == QLatin1String("FROM"))
                from = w.at + 4;
        } else if (fromEnd < 0 && ends.contains(w.text))
            fromEnd = w.at;
        if (w.text == QLatin1String("ORDER"))
            order = w.at;
    }
    if (from < 0 || order < 0)
        return std::nullopt;
    if (fromEnd < 0)
        fromEnd = sql.size();
    // One table, perhaps with an alias: a join or a list of tables leaves more words.
    static const QRegularExpression source(
        QStringLiteral("^\\s*(%1)(?:\\s+(?:AS\\s+)?(%1))?\\s*$").arg(kIdentifier),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch s = source.match(sql.mid(from, fromEnd - from));
    if (!s.hasMatch())
        return std::nullopt;
    static const QRegularExpression item(
        QStringLiteral("^ORDER\\s+BY\\s+(?:(%1)\\.)?(%1)(?:\\s+(?:ASC|ASCENDING|DESC|DESCENDING))?\\s*$")
            .arg(kIdentifier),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = item.match(sql.mid(order));
    if (!m.hasMatch())
        return std::nullopt;
    Order o{s.captured(1).toUpper(), m.captured(2).toUpper(),
            (s.captured(2).isEmpty() ? s.captured(1) : s.captured(2)).toUpper()};
    static const QStringList notAliases{
        QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
        QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("NATURAL")};
    if (notAliases.contains(o.qualifier))
        return std::nullopt;
    if (!m.captured(1).isEmpty() && m.captured(1).toUpper() != o.qualifier)
        return std::nullopt;
    return o;
}

QString ListKey::of(const Statement &statement)
{
    const std::optional<Order> order = orderOf(statement.sql());
    if (!order)
        return {};
    // The column ordered by must be the table's own, given under its own name: a column the
    // statement computes or reads elsewhere and names like it would be what the order means.
    QString key;
    for (const ColumnInfo &c : statement.columns()) {
        if (c.name.compare(order->column, Qt::CaseInsensitive) != 0)
            continue;
        if (!key.isEmpty() || c.relation != order->table || c.field != order->column)
            return {};
        key = c.name;
    }
    if (key.isEmpty() || !isKey(order->table, order->column))
        return {};
    return key;
}

bool ListKey::isKey(const QString &table, const QString &column)
{
    const QString name = table + u'.' + column;
    const auto known = m_known.constFind(name);
    if (known != m_known.constEnd())
        return *known;
    // An active unique index of the column alone (a primary key's or a unique constraint's, or
    // one of its own), over a column that holds no null: a null is not equal to another, so a
    // unique column may hold several.
    std::unique_ptr<Statement> query = m_browsing.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES I "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
        " AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$RELATION_NAME = :TABLE_NAME AND S.RDB$FIELD_NAME = :COLUMN_NAME "
        " AND I.RDB$UNIQUE_FLAG = 1 AND I.RDB$SEGMENT_COUNT = 1 "
        " AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND I.RDB$EXPRESSION_BLR IS NULL "
        " AND (RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' OR RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1)"));
    query->bind(QStringLiteral("TABLE_NAME"), table);
    query->bind(QStringLiteral("COLUMN_NAME"), column);
    query->open(m_browsing.readTransaction());
    const bool isKey = query->next() && query->value(0).toLongLong() > 0;
    query->close();
    m_known.insert(name, isKey);
    return isKey;
}

} // namespace data
