// The statements of the lookup dialogs. Table and field names come from the caller and from the
// data set's own fields, never from typed text; they are still checked to be plain identifiers,
// so that no name can carry anything but a name into the statement. The user's text only ever
// travels as the bound parameter :PATTERN.
#pragma once

#include "dialogs/MatchKind.h"
#include "dialogs/QueryText.h"

#include <QString>

namespace dialogs {

class SearchCommand
{
public:
    // The parameter a search command binds its pattern to.
    static QString patternParameter() { return QStringLiteral("PATTERN"); }

    // name when it is a plain identifier (a letter, then letters, digits, '_' or '$'); throws
    // platform::DataSetError otherwise. Unquoted, so the database compares it without case, as
    // the data sets name their fields.
    static QString identifier(const QString &name);

    // The LIKE pattern for the text: the text itself (exact), the text and "%" (prefix), the text
    // between two "%" (contains). Wildcards typed by the user keep their LIKE meaning.
    static QString pattern(MatchKind kind, const QString &text);

    // All columns of table where field matches :PATTERN, followed by the caller's fixed suffix
    // (such as " and FLAG = '商品' ORDER BY PROD_ID").
    static QString search(const QString &table, const QString &field, const QString &suffix = QString());
    // All columns of table where field begins with :PATTERN (the text itself), then the suffix.
    static QString startingWith(const QString &table, const QString &field,
                                const QString &suffix = QString());

    // The search for the text with the match kind: the command of search() and the pattern of
    // pattern(). This is the form a dialog gives back as its last search.
    static QueryText query(const QString &table, const QString &field, MatchKind kind, const QString &text,
                           const QString &suffix = QString());
    // The same search as the engine should run it: a search() whose pattern is a text without
    // wildcards followed by one "%" becomes STARTING WITH that text, which finds the same rows and
    // which the field's index can serve (a LIKE on a bound pattern never uses one). Any other
    // search is returned as it is, so wildcards the user typed keep their LIKE meaning.
    static QueryText indexed(const QueryText &search);

    // All columns of table with the caller's fixed condition (such as "where FLAG = '商品'").
    static QString unfiltered(const QString &table, const QString &condition);
};

} // namespace dialogs
