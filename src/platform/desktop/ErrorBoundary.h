// The one place where an error of an action the user started meets the user. Forms, dialogs and
// data-aware controls run what the user asked for through it, with the prompter of the window the
// action began in:
// - Abort is the silent stop: the rule that threw it has told the user already; nothing is shown.
// - Any other error (a database error, a data set error, a bad file) carries the driver's, the
//   parser's or the data set's own message; it is shown once, as a warning.
// Whatever is not a std::exception or Abort is not ours to catch and goes on, except at a C
// boundary (runProcedure), which nothing may cross.
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace platform {

class Prompter;

class ErrorBoundary
{
public:
    // Runs the action; true when it completed. The warning carries the title given (none: the
    // prompter's own caption).
    static bool run(Prompter &prompter, const std::function<void()> &action, const QString &title = QString());
    // For a procedure a host calls through C: as run(), and whatever else is thrown is caught too
    // and shown as an unexpected error, since anything crossing the boundary would end the host.
    static bool runProcedure(Prompter &prompter, const std::function<void()> &action,
                             const QString &title = QString());
    // The text an error is shown with.
    static QString messageOf(const std::exception &error);
    // The text of what is neither Abort nor a std::exception.
    static QString unexpectedErrorText();
};

} // namespace platform
