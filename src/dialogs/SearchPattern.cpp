// The values the searches bind for the clerk's text.
#include "dialogs/SearchPattern.h"

#include "platform/text/Big5.h"

namespace dialogs {

QVariant SearchPattern::likeValue(const QString &pattern)
{
    if (!platform::Big5::canEncode(pattern))
        return QVariant();
    // A pattern that fits is sent as the clerk typed it (a prefix that ends in a typed "%" stays a
    // LIKE search, as the command shows it).
    if (pattern.size() <= kMaxCharacters)
        return pattern;
    QString merged;
    merged.reserve(pattern.size());
    for (const QChar c : pattern) {
        if (c == u'%' && merged.endsWith(u'%'))
            continue;
        merged += c;
    }
    // Merged, a pattern longer than the widest text needs more characters of a value than half of
    // it ("a%a%…"), and no value searched is that wide.
    if (merged.size() > kMaxCharacters)
        return QVariant();
    return merged;
}

QVariant SearchPattern::equalValue(const QString &text)
{
    if (!platform::Big5::canEncode(text) || text.size() > kMaxCharacters)
        return QVariant();
    return text;
}

} // namespace dialogs
