// Splitting and running isql-style scripts.
#include "data/SchemaScript.h"

#include "data/Attachment.h"
#include "data/FbError.h"

#include <QRegularExpression>

namespace data {

// Cuts a script into statements in one pass over its characters, then runs them in order until one
// fails. Text gathers in a buffer that is flushed at each terminator, and the flush decides
// whether it was a statement or a directive for the script reader. Quotes and comments are tested
// before the terminator, so a semicolon inside them ends nothing.
QStringList SchemaScript::split(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    auto flush = [&]() {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            // After "SET TERM ^ ;" the semicolons in a procedure body are plain text, until "SET
            // TERM ; ^" restores them.
            terminator = m.captured(1);
            return;
        }
        // isql's own settings are not statements of the database.
        static const QRegularExpression isqlSetting(
            QStringLiteral(
                "^SET\\s+(BAIL|ECHO|LIST|STATS|PLAN|PLANONLY|COUNT|HEADING|NAMES|AUTODDL|WARNINGS|TIME)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (commit.match(s).hasMatch() || isqlSetting.match(s).hasMatch())
            return;
        statements.append(s);
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            // A doubled quote is stepped over as a pair: 'it''s' ends at its last quote. An
            // unclosed quote takes the rest of the script.
            while (j < n && !(script[j] == c && !(j + 1 < n && script[j + 1] == c)))
                j += (script[j] == c) ? 2 : 1;
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // The line break itself stays, so the words on either side of the comment remain
            // apart.
            const int end = script.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may lack its terminator.
    flush();
    return statements;
}

void SchemaScript::run(Attachment &attachment, const QString &script, const QString &scriptName)
{
    for (const QString &statement : split(script)) {
        try {
            attachment.executeImmediate(statement);
        } catch (const FbError &e) {
            const QString head = statement.section(u'\n', 0, 0).left(120);
            // One arg() call fills all three places at once, so a "%3" inside the statement text
            // is not taken for a place marker. Both error codes are passed on for callers that
            // test them.
            throw FbError(QStringLiteral("%1%2: %3")
                              .arg(scriptName.isEmpty() ? QString() : scriptName + QStringLiteral(": "), head,
                                   e.message()),
                          e.sqlCode(), e.codes());
        }
    }
}

} // namespace data
