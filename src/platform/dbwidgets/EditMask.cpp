// An edit mask in the classic three-part form, translated for QLineEdit.
#include "platform/dbwidgets/EditMask.h"

namespace platform {

namespace {

// Splits "mask;save;blank" at the unescaped separators.
QStringList splitMask(const QString &text)
{
    // Starts with one empty part, so parts[0] exists even for an empty mask.
    QStringList parts{QString()};
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // An escaped pair keeps its backslash for the constructor to resolve, so "\;" does not
        // split the mask body. In the later parts a backslash is an ordinary character.
        if (c == QLatin1Char('\\') && i + 1 < text.size() && parts.size() == 1) {
            parts.last() += c;
            parts.last() += text[++i];
        } else if (c == QLatin1Char(';') && parts.size() < 3) {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// Characters the Qt input mask reads as instructions; as literals they need a backslash.
bool isQtMaskMeta(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90DdHhBb#><!;[]{}\\");
    return meta.contains(c);
}

} // namespace

// Walks the mask body once and builds the Qt mask and m_positions together, with one position per
// character shown; case switches add to the Qt mask only. "00/00;1;_" becomes "99/99;_" with five
// positions, the third being the literal "/".
EditMask::EditMask(const QString &mask) : m_mask(mask)
{
    const QStringList parts = splitMask(mask);
    if (parts.size() > 1 && !parts[1].isEmpty())
        m_saveLiterals = parts[1] != QLatin1String("0");
    if (parts.size() > 2 && !parts[2].isEmpty())
        m_blank = parts[2][0];

    const QString body = parts[0];
    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        auto input = [&](char qtChar, bool required) {
            qt += QLatin1Char(qtChar);
            m_positions.append(Position{QChar(), required});
        };
        auto literal = [&](QChar ch) {
            // Only the Qt mask gets the backslash; the position holds the bare character.
            if (isQtMaskMeta(ch))
                qt += QLatin1Char('\\');
            qt += ch;
            m_positions.append(Position{ch, false});
        };
        switch (c.unicode()) {
        // Dropped, because Qt reads "!" as the end of case conversion.
        case '!':
            break;
        case '>':
            qt += QLatin1Char('>');
            break;
        case '<':
            // "<>" is a single switch that ends case conversion, so the pair must be tested before
            // "<" alone.
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < body.size())
                literal(body[++i]);
            break;
        case '0':
            // The digits trade places: in Qt "9" is the required digit and "0" the optional one.
            input('9', true);
            break;
        case '9':
            input('0', false);
            break;
        case '#':
            input('#', false);
            break;
        case 'L':
            input('A', true);
            break;
        case 'l':
            input('a', false);
            break;
        case 'A':
            input('N', true);
            break;
        case 'a':
            input('n', false);
            break;
        case 'C':
            input('X', true);
            break;
        case 'c':
            input('x', false);
            break;
        case '_':
            literal(QLatin1Char(' '));
            break;
        default:
            literal(c);
        }
    }
    // A body of case switches alone has no positions and sets no Qt mask.
    if (!m_positions.isEmpty())
        m_inputMask = qt + QLatin1Char(';') + m_blank;
}

// Goes by position, not by content. With mask "00/00" and blank "_", "12/3_" gives "12/3 " when
// literals are saved and "123 " when not; text shorter than the mask counts as blank.
QString EditMask::valueOf(const QString &displayText) const
{
    if (isEmpty())
        return displayText;
    QString value;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        const QChar c = i < displayText.size() ? displayText[i] : m_blank;
        if (!p.literal.isNull()) {
            if (m_saveLiterals)
                value += p.literal;
        } else {
            value += c == m_blank ? QLatin1Char(' ') : c;
        }
    }
    return value;
}

// The reverse of valueOf(): without saved literals "123" becomes "12/3_".
QString EditMask::displayOf(const QString &value) const
{
    if (isEmpty())
        return value;
    QString display;
    int next = 0; // the next character of the value to place
    for (const Position &p : m_positions) {
        if (!p.literal.isNull()) {
            display += p.literal;
            // A saved value has a character here too; it is skipped and the mask's own literal
            // shown.
            if (m_saveLiterals)
                ++next;
            continue;
        }
        const QChar c = next < value.size() ? value[next] : QLatin1Char(' ');
        ++next;
        // A space in the value and an unfilled position look the same, matching valueOf().
        display += c == QLatin1Char(' ') ? m_blank : c;
    }
    return display;
}

// Literals do not count, so "__/__" is blank. Without positions the answer is true for any text.
bool EditMask::isBlank(const QString &displayText) const
{
    for (int i = 0; i < m_positions.size(); ++i)
        if (m_positions[i].literal.isNull() && i < displayText.size() && displayText[i] != m_blank)
            return false;
    return true;
}

// Optional positions may stay open: for "00/99", "12/__" is complete and "1_/34" is not.
bool EditMask::isComplete(const QString &displayText) const
{
    for (int i = 0; i < m_positions.size(); ++i)
        if (m_positions[i].literal.isNull() && m_positions[i].required &&
            (i >= displayText.size() || displayText[i] == m_blank))
            return false;
    return true;
}

} // namespace platform
