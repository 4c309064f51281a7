// The recording prompter.
#include "platform/desktop/ScriptedPrompter.h"

namespace platform {

void ScriptedPrompter::warning(const QString &text, const QString &title)
{
    m_messages.append({Kind::Warning, text, title});
}

void ScriptedPrompter::information(const QString &text, const QString &title)
{
    m_messages.append({Kind::Information, text, title});
}

bool ScriptedPrompter::confirm(const QString &text, const QString &title)
{
    m_messages.append({Kind::Confirm, text, title});
    // Each queued answer serves one call; the check comes first because dequeue() needs a
    // non-empty queue.
    return m_confirms.isEmpty() ? true : m_confirms.dequeue();
}

QString ScriptedPrompter::input(const QString &title, const QString &prompt, const QString &preset, bool *accepted)
{
    m_messages.append({Kind::Input, prompt, title});
    // With the preset "5", a queued "7" returns "7" and accepts, a queued null returns "5" and
    // cancels, and an empty queue returns "5" and accepts. A queued text that is empty but not
    // null is an accepted answer.
    const QString answer = m_inputs.isEmpty() ? preset : m_inputs.dequeue();
    if (accepted)
        *accepted = !answer.isNull();
    return answer.isNull() ? preset : answer;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList list;
    for (const Message &m : m_messages)
        list.append(m.text);
    return list;
}

QString ScriptedPrompter::last() const
{
    // QList::last() must not be called on an empty list.
    return m_messages.isEmpty() ? QString() : m_messages.last().text;
}

} // namespace platform
