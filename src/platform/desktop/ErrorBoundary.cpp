// Catching and showing the errors of an action the user started.
#include "platform/desktop/ErrorBoundary.h"

#include "platform/core/Abort.h"
#include "platform/desktop/Prompter.h"

namespace platform {

// Turns an action's outcome into a bool and at most one warning from run(); runProcedure() wraps
// run() and adds a catch-all for whatever run() lets through.
bool ErrorBoundary::run(Prompter &prompter, const std::function<void()> &action, const QString &title)
{
    try {
        action();
        return true;
    } catch (const Abort &) {
    } catch (const std::exception &e) {
        prompter.warning(messageOf(e), title);
    }
    return false;
}

bool ErrorBoundary::runProcedure(Prompter &prompter, const std::function<void()> &action,
                                 const QString &title)
{
    try {
        return run(prompter, action, title);
    } catch (...) {
        // An exception thrown by the warning inside run() also ends up here, since a handler's own
        // throw passes its sibling handlers by.
        prompter.warning(unexpectedErrorText(), title);
    }
    return false;
}

QString ErrorBoundary::unexpectedErrorText()
{
    return QStringLiteral("發生未預期的錯誤");
}

QString ErrorBoundary::messageOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace platform
