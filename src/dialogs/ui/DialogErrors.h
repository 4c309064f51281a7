// How the lookup dialogs end an action the user started: Abort is the silent stop, any other error
// (a database error, a data set error) is shown once through the prompter as a warning.
#pragma once

#include <functional>

namespace platform {
class Prompter;
}

namespace dialogs {

class DialogErrors
{
public:
    // Runs the action; true when it completed.
    static bool run(platform::Prompter &prompter, const std::function<void()> &action);
};

} // namespace dialogs
