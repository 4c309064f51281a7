// How a data-aware control reports what went wrong in an action the user started in it. An Abort
// is the silent stop (the rule that threw it has already told the user); any other error is shown
// once, in a warning box over the control's window.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class ControlErrors
{
public:
    // Runs the action; true when it completed. Abort ends it silently, DataSetError and other
    // std::exception errors are shown with warn(). Anything else is not ours to catch.
    static bool run(QWidget *control, const std::function<void()> &action);
    // A warning box with one OK button over the control's window.
    static void warn(QWidget *control, const QString &message);
};

} // namespace platform
