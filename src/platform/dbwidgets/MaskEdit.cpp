// A line edit that takes its input through an edit mask.
#include "platform/dbwidgets/MaskEdit.h"

#include "platform/dbwidgets/ControlErrors.h"
#include "platform/dbwidgets/FieldDataLink.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace platform {

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString &editMask, QWidget *parent) : QLineEdit(parent)
{
    setEditMask(editMask);
}

void MaskEdit::setEditMask(const QString &editMask)
{
    const QString current = value();
    m_mask = EditMask(editMask);
    setInputMask(m_mask.inputMask());
    setValue(current.trimmed().isEmpty() ? QString() : current);
}

QString MaskEdit::value() const
{
    return m_mask.isEmpty() ? text() : m_mask.valueOf(displayText());
}

void MaskEdit::setValue(const QString &value)
{
    setText(m_mask.displayOf(value));
    setModified(false);
    m_entered = this->value();
}

bool MaskEdit::isBlank() const
{
    return m_mask.isEmpty() ? text().isEmpty() : m_mask.isBlank(displayText());
}

bool MaskEdit::isComplete() const
{
    return m_mask.isEmpty() || m_mask.isComplete(displayText());
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isModified()) {
        setValue(m_entered);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    // The line edit forgets that it was changed when it loses the focus.
    const bool modified = isModified();
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus is not leaving the box.
    if (!FieldDataLink::leavesControl(event->reason()))
        return;
    if (modified && !isBlank() && !isComplete()) {
        ControlErrors::warn(
            this, QStringLiteral("「%1」輸入不完整,請填滿每一位,或按 Esc 放棄修改").arg(displayText()));
        // Kept changed, so that leaving again is refused again and Esc still undoes.
        setModified(true);
        QPointer<MaskEdit> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible())
                self->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    setModified(false);
    m_entered = value();
    Q_EMIT exited();
}

} // namespace platform
