// The lookup dialogs' error path.
#include "dialogs/ui/DialogErrors.h"

#include "platform/dataset/Abort.h"
#include "platform/desktop/Prompter.h"

#include <QString>
#include <exception>

namespace dialogs {

// Turns a failed action into false: Abort stays silent, a std::exception is shown with its text
// read as UTF-8, and other exceptions pass to the caller.
bool DialogErrors::run(platform::Prompter &prompter, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const platform::Abort &) {
    } catch (const std::exception &e) {
        prompter.warning(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace dialogs
