// Comparing a database's tables and columns with a database made from the schema scripts.
#include "DatabaseCheck.h"

#include "data/Attachment.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace suitedb {

// Derives the expected tables and columns from the schema scripts' own CREATE TABLE statements and
// looks for them in a database's system tables. schemaTables() does the parsing, and
// checkDatabase() walks its result, collecting problems and row counts in one report. Names are
// put in upper case because Firebird stores unquoted identifiers that way and the comparison is
// exact. The check runs one way: columns the database has beyond the scripts are not reported.
QList<QPair<QString, QStringList>> schemaTables()
{
    // Column lines of CREATE TABLE: the first word of each top-level comma-separated item that is
    // not a constraint.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<QPair<QString, QStringList>> tables;
    for (const QString &name : data::Schema::scriptNames()) {
        for (const QString &statement : data::SchemaScript::split(data::Schema::scriptText(name))) {
            const auto m = createTable.match(statement);
            if (!m.hasMatch())
                continue;
            QStringList columns;
            const QString body = m.captured(2);
            // Commas inside parentheses do not separate columns. "ID INTEGER, PRICE NUMERIC(12,2),
            // PRIMARY KEY (ID)" gives three items, of which the last is dropped as a constraint,
            // leaving ID and PRICE.
            int depth = 0;
            QString item;
            auto take = [&] {
                const QString word =
                    item.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
                static const QSet<QString> constraintWords = {
                    QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                    QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
                if (!word.isEmpty() && !constraintWords.contains(word))
                    columns.append(word);
                item.clear();
            };
            for (QChar c : body) {
                if (c == u'(')
                    ++depth;
                if (c == u')')
                    --depth;
                if (c == u',' && depth == 0)
                    take();
                else
                    item += c;
            }
            // The last item has no comma after it and would be lost without this call.
            take();
            tables.append({m.captured(1).toUpper(), columns});
        }
    }
    return tables;
}

CheckReport checkDatabase(data::Attachment &attachment)
{
    CheckReport report;
    data::Transaction t(attachment, data::TransactionKind::ReadOnly);
    // System tables pad names with blanks, so without TRIM no name would equal one from the
    // scripts. The statement is prepared once and bound anew for each table.
    data::Statement columns(t, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS F FROM RDB$RELATION_FIELDS "
                                              "WHERE RDB$RELATION_NAME = :T"));
    for (const auto &[table, expected] : schemaTables()) {
        columns.bind(QStringLiteral("T"), table);
        columns.open(t);
        QSet<QString> present;
        while (columns.next())
            present.insert(columns.text(QStringLiteral("F")));
        // No columns means no such table. It is reported as one problem instead of one per column,
        // and skipping the rest keeps the COUNT below from failing on a table that does not exist.
        if (present.isEmpty()) {
            report.problems.append(QStringLiteral("missing table %1").arg(table));
            continue;
        }
        for (const QString &c : expected)
            if (!present.contains(c))
                report.problems.append(QStringLiteral("missing column %1.%2").arg(table, c));
        // Table names come from our own schema scripts, never from input.
        data::Statement count(t, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
        count.open(t);
        // COUNT without GROUP BY gives exactly one row, even for an empty table, so the result of
        // next() needs no test.
        count.next();
        report.tables.append(QStringLiteral("%1 %2").arg(table).arg(count.integer(QStringLiteral("N"))));
    }
    return report;
}

} // namespace suitedb
