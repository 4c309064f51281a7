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

// The pattern is cast to a wide text: Firebird would otherwise describe the parameter with the
// field's own width and refuse a prefix or contains pattern of a full-width text as truncated.
QString SearchCommand::search(const QString &table, const QString &field, const QString &suffix)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 LIKE CAST(:%3 AS VARCHAR(8191))%4")
        .arg(identifier(table), identifier(field), patternParameter(), suffix);
}

// Cast the same way: without it the parameter takes the field's width and a text longer than the
// field fails as truncated instead of matching nothing.
QString SearchCommand::startingWith(const QString &table, const QString &field, const QString &suffix)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 STARTING WITH CAST(:%3 AS VARCHAR(8191))%4")
        .arg(identifier(table), identifier(field), patternParameter(), suffix);
}

QueryText SearchCommand::query(const QString &table, const QString &field, MatchKind kind,
                               const QString &text, const QString &suffix)
{
    const bool wildcard = text.contains(u'%') || text.contains(u'_');
    if (kind == MatchKind::Prefix && !wildcard)
        return {startingWith(table, field, suffix), text};
    return {search(table, field, suffix), pattern(kind, text)};
}

QString SearchCommand::unfiltered(const QString &table, const QString &condition)
{
    QString sql = QStringLiteral("SELECT * FROM %1").arg(identifier(table));
    if (!condition.isEmpty())
        sql += u' ' + condition;
    return sql;
}

} // namespace dialogs
