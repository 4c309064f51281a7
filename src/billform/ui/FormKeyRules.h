// The bill form's keyboard rules, seen before the focused control gets the key (the form's key
// preview), for the controls inside the form only:
//  - Enter, unless the focus is in the line grid or in a memo, is swallowed and the focus moves to
//    the next control in tab order;
//  - in the controls of the key-down rule, Esc moves the focus to the previous control in tab order
//    and then still reaches the control. (Enter in them moves on once: the form-wide rule and the
//    key-down rule are one move for one press.)
//  - the form's command keys: a key whose command answers (returns true) is the command's and
//    goes no further; one that does not answer where the focus is reaches the control as usual.
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

class FormKeyRules : public QObject
{
    Q_OBJECT

public:
    // moveFocus(true) moves to the next control in tab order, moveFocus(false) to the previous.
    FormKeyRules(QWidget *form, std::function<void(bool forward)> moveFocus);
    ~FormKeyRules() override;

    // Enter keeps its own meaning in these controls and in everything inside them.
    void keepEnterIn(QWidget *control) { m_enterKeepers.append(control); }
    void addKeyDownControl(QWidget *control) { m_keyDownControls.append(control); }
    // command(focus) runs the key's command and says whether it did.
    void addCommandKey(QKeyCombination key, std::function<bool(QWidget *focus)> command)
    {
        m_commandKeys.append({key, std::move(command)});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isEnter(const QKeyEvent *key) const;
    bool keepsEnter(const QWidget *focus) const;
    bool hasKeyDownRule(const QWidget *focus) const;

    QPointer<QWidget> m_form;
    std::function<void(bool)> m_moveFocus;
    QList<QPointer<QWidget>> m_enterKeepers;
    QList<QPointer<QWidget>> m_keyDownControls;
    struct CommandKey
    {
        QKeyCombination key;
        std::function<bool(QWidget *)> command;
    };
    QList<CommandKey> m_commandKeys;
};
