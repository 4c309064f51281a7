// Keeps characters without a Big5 form out of what the user types into a text field: the
// database could not store them, so they are taken out as they are typed or pasted, and the user
// is told which one was refused.
#pragma once

#include <QString>

class QWidget;

namespace platform {

class Big5Input
{
public:
    // Removes from text every character Big5 cannot hold, moving cursor back over those before
    // it. Returns the first character removed, or an empty string when the text was whole.
    static QString removeUnencodable(QString &text, int &cursor);
    // The warning for a refused character.
    static QString refusal(const QString &character);
};

} // namespace platform
