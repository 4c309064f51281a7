// Keeps characters without a Big5 form out of what the user types into a text field.
#include "platform/dbwidgets/Big5Input.h"

#include "platform/text/Big5.h"

namespace platform {

QString Big5Input::removeUnencodable(QString &text, int &cursor)
{
    if (Big5::canEncode(text))
        return {};
    QString kept;
    QString first;
    const int originalCursor = cursor;
    for (int i = 0; i < text.size();) {
        // A surrogate pair counts as one character of two units, so it is tested and dropped
        // whole; a high surrogate at the very end stands alone.
        const int length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (Big5::canEncode(character)) {
            kept += character;
        } else {
            if (first.isEmpty())
                first = character;
            // Positions are compared with the cursor as it came in, since cursor itself shrinks on
            // the way. With "a", a dropped pair and "b", a cursor of 3 becomes 1.
            if (i < originalCursor)
                cursor -= std::min(length, originalCursor - i);
        }
        i += length;
    }
    text = kept;
    return first;
}

QString Big5Input::refusal(const QString &character)
{
    return QStringLiteral("字元「%1」無法以 Big5 儲存,已略過").arg(character);
}

} // namespace platform
