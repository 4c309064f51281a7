// The bill form's Enter and Esc rules.
#include "billform/ui/FormKeyRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

FormKeyRules::FormKeyRules(QWidget *form, std::function<void(bool forward)> moveFocus)
    : QObject(form), m_form(form), m_moveFocus(std::move(moveFocus))
{
    // Keys go to the focused control first; only an application filter sees them before it.
    qApp->installEventFilter(this);
}

FormKeyRules::~FormKeyRules()
{
    qApp->removeEventFilter(this);
}

bool FormKeyRules::isEnter(const QKeyEvent *key) const
{
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && others == Qt::NoModifier;
}

bool FormKeyRules::keepsEnter(const QWidget *focus) const
{
    if (qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QTextEdit *>(focus))
        return true;
    for (const QPointer<QWidget> &keeper : m_enterKeepers)
        if (keeper && (keeper == focus || keeper->isAncestorOf(focus)))
            return true;
    return false;
}

bool FormKeyRules::hasKeyDownRule(const QWidget *focus) const
{
    for (const QPointer<QWidget> &control : m_keyDownControls)
        if (control == focus)
            return true;
    return false;
}

bool FormKeyRules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_form)
        return false;
    // The key on its way to the focused control, not a copy a control hands on to its parts or
    // its parents.
    QWidget *focus = QApplication::focusWidget();
    if (watched != focus || !m_form->isAncestorOf(focus))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (isEnter(key) && !keepsEnter(focus)) {
        m_moveFocus(true);
        return true;
    }
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    for (const CommandKey &command : m_commandKeys)
        if (command.key == pressed && command.command(focus))
            return true;
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && hasKeyDownRule(focus))
        m_moveFocus(false);
    return false;
}
