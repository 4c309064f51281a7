// How rules reach the user: message boxes and the input box. Production shows Qt message boxes
// (the widget layer's QtPrompter); tests use ScriptedPrompter, which records every message and
// answers from a queue. No rule shows a message box by itself.
#pragma once

#include <QString>

namespace platform {

class Prompter
{
public:
    virtual ~Prompter() = default;

    // A warning with one OK button.
    virtual void warning(const QString &text, const QString &title = QString()) = 0;
    // A plain information box with OK.
    virtual void information(const QString &text, const QString &title = QString()) = 0;
    // A question with Yes and No; true only for Yes.
    virtual bool confirm(const QString &text, const QString &title = QString()) = 0;
    // An input box with a preset answer. Returns the answer, or the preset when the user
    // cancels (the classic input box gives back its default then); accepted tells which.
    virtual QString input(const QString &title, const QString &prompt, const QString &preset,
                          bool *accepted = nullptr) = 0;
};

} // namespace platform
