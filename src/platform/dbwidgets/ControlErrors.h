// How a data-aware control reaches the user: through the prompter of the form or dialog it sits
// in. A form or dialog hands its prompter to the controls under it with setPrompter(); a control
// finds the nearest one up its parent chain. Errors of an action the user started in a control go
// through the one ErrorBoundary: an Abort is the silent stop (the rule that threw it has already
// told the user); any other error is shown once, as a warning. A control outside any such window
// shows real message boxes over its window.
//
// A control's box keeps the application's name as its caption, wherever it is shown.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class Prompter;

class ControlErrors
{
public:
    // The prompter of the controls under root (nullptr: none of its own). It must outlive root's
    // use of it.
    static void setPrompter(QWidget *root, Prompter *prompter);
    // Runs the action; true when it completed (see ErrorBoundary).
    static bool run(QWidget *control, const std::function<void()> &action);
    // A warning with one OK button, through the control's prompter.
    static void warn(QWidget *control, const QString &message);

private:
    // Calls use with the control's prompter.
    static void withPrompter(QWidget *control, const std::function<void(Prompter &)> &use);
};

} // namespace platform
