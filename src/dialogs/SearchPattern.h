// What a search sends for the clerk's text. Every stored text is Big5 and at most a few hundred
// characters wide, so a pattern that holds a character Big5 cannot hold, or that needs more
// characters than the widest text a search takes, matches no row: it is not sent as such (the
// engine would refuse it with a transliteration or truncation error), and the search finds
// nothing, as for any other text no row has.
#pragma once

#include <QString>
#include <QVariant>

namespace dialogs {

class SearchPattern
{
public:
    // The widest text the search commands compare, in characters (they cast the pattern to it).
    static constexpr int kMaxCharacters = 8191;

    // The value to bind for a LIKE pattern: the pattern itself when it fits; a longer one with each
    // run of "%" made one (it matches the same values and so fits whenever a match is possible);
    // or NULL, which matches no row, when no stored value can match it.
    static QVariant likeValue(const QString &pattern);
    // The value to bind for a text compared whole with a stored code: the text, or NULL when no
    // stored value can equal it.
    static QVariant equalValue(const QString &text);
};

} // namespace dialogs
