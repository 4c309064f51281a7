// The last search a lookup dialog ran, in a form the caller can run again on its own data set: the
// command holds the parameter :PATTERN, never the typed text, and pattern is the value to bind.
#pragma once

#include <QString>

namespace dialogs {

struct QueryText
{
    QString command;
    QString pattern;
    bool isEmpty() const { return command.isEmpty(); }
};

} // namespace dialogs
