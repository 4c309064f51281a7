// The lookup dialogs' statements.
#include "dialogs/SearchCommand.h"

#include "platform/dataset/DataSetError.h"

#include <QRegularExpression>

namespace dialogs {

QString SearchCommand::identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw platform::DataSetError(QStringLiteral("'%1' is not a table or field name").arg(name));
    return name;
}

QString SearchCommand::pattern(MatchKind kind, const QString &text)
{
    switch (kind) {
    case MatchKind::Exact:
        return text;
    case MatchKind::Prefix:
        return text + u'%';
    case MatchKind::Contains:
        return u'%' + text + u'%';
    }
    return text;
}

namespace {

// The pattern is cast to a wide text: Firebird would otherwise describe the parameter with the
// field's own width and refuse a pattern longer than the field as truncated ("string right
// truncation") instead of matching nothing. The same holds for STARTING WITH.
QString matchClause(const char *op)
{
    return QStringLiteral(" %1 CAST(:%2 AS VARCHAR(8191))")
        .arg(QLatin1String(op), SearchCommand::patternParameter());
}

} // namespace

QString SearchCommand::search(const QString &table, const QString &field, const QString &suffix)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2%3%4")
        .arg(identifier(table), identifier(field), matchClause("LIKE"), suffix);
}

QString SearchCommand::startingWith(const QString &table, const QString &field, const QString &suffix)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2%3%4")
        .arg(identifier(table), identifier(field), matchClause("STARTING WITH"), suffix);
}

QueryText SearchCommand::query(const QString &table, const QString &field, MatchKind kind,
                               const QString &text, const QString &suffix)
{
    return {search(table, field, suffix), pattern(kind, text)};
}

QueryText SearchCommand::indexed(const QueryText &search)
{
    if (!search.pattern.endsWith(u'%'))
        return search;
    const QString prefix = search.pattern.chopped(1);
    if (prefix.contains(u'%') || prefix.contains(u'_'))
        return search;
    // The match clause is this class's own text: the first one is the search's condition, before
    // the caller's fixed suffix.
    const QString like = matchClause("LIKE");
    const qsizetype at = search.command.indexOf(like);
    if (at < 0)
        return search;
    QString command = search.command;
    command.replace(at, like.size(), matchClause("STARTING WITH"));
    return {command, prefix};
}

QString SearchCommand::unfiltered(const QString &table, const QString &condition)
{
    QString sql = QStringLiteral("SELECT * FROM %1").arg(identifier(table));
    if (!condition.isEmpty())
        sql += u' ' + condition;
    return sql;
}

} // namespace dialogs
