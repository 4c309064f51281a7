// A prompter for tests and scripted runs: records every message in order and answers questions
// and input boxes from queues (Yes and the preset answer when a queue is empty).
#pragma once

#include "platform/desktop/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace platform {

class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Warning, Information, Confirm, Input };
    struct Message
    {
        Kind kind;
        QString text;
        QString title;
    };

    void warning(const QString &text, const QString &title = QString()) override;
    void information(const QString &text, const QString &title = QString()) override;
    bool confirm(const QString &text, const QString &title = QString()) override;
    QString input(const QString &title, const QString &prompt, const QString &preset,
                  bool *accepted = nullptr) override;

    // Answers for the next confirm() calls, in order.
    void queueConfirm(bool yes) { m_confirms.enqueue(yes); }
    // Answers for the next input() calls; a null QString cancels (the preset is returned).
    void queueInput(const QString &answer) { m_inputs.enqueue(answer); }

    const QList<Message> &messages() const { return m_messages; }
    // Just the texts, in order.
    QStringList texts() const;
    // The text of the last message, or an empty text.
    QString last() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QQueue<bool> m_confirms;
    QQueue<QString> m_inputs;
};

} // namespace platform
