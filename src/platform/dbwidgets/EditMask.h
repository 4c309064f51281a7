// An edit mask in the classic three-part form "mask;save-literals;blank", e.g. "!0000/99/99;1; ":
// 0 a required digit, 9 an optional digit, # an optional digit or sign, L/l a required/optional
// letter, A/a a required/optional letter or digit, C/c a required/optional character, > < <> case
// conversion, \ takes the next character literally, _ a literal space, ! puts unfilled optional
// positions first (accepted; the text keeps them in place), anything else is a literal. The second
// part says whether the value keeps the literals ("1", the default) or only the typed characters
// ("0"); the third is the character shown in positions not yet typed ('_' by default).
//
// The mask is turned into a Qt input mask for QLineEdit, and the value is read from what the line
// edit displays: literals as the mask says, untyped positions as spaces.
#pragma once

#include <QList>
#include <QString>

namespace platform {

class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    QString mask() const { return m_mask; }
    bool isEmpty() const { return m_positions.isEmpty(); }
    // The same mask for QLineEdit::setInputMask ("" without a mask).
    QString inputMask() const { return m_inputMask; }
    QChar blank() const { return m_blank; }
    bool savesLiterals() const { return m_saveLiterals; }

    // The value for the displayed text: with the literals when they are saved, untyped positions
    // as spaces.
    QString valueOf(const QString &displayText) const;
    // The text to give the line edit for a value (the inverse of valueOf).
    QString displayOf(const QString &value) const;
    // No position typed.
    bool isBlank(const QString &displayText) const;
    // Every required position typed.
    bool isComplete(const QString &displayText) const;

private:
    struct Position
    {
        QChar literal; // null for an input position
        bool required = false;
    };

    QString m_mask;
    QString m_inputMask;
    QChar m_blank = QLatin1Char('_');
    bool m_saveLiterals = true;
    QList<Position> m_positions;
};

} // namespace platform
