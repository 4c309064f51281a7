// A line edit that takes its input through an edit mask (see EditMask), not bound to a field: the
// bill-date entry box, for instance. value() is the text as the mask stores it; leaving the box
// with a partly typed value is refused with a message, and Esc gives back the value the box had
// before the change. exited() reports that the focus left the box with an acceptable value.
#pragma once

#include "platform/dbwidgets/EditMask.h"

#include <QLineEdit>

namespace platform {

class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(QWidget *parent = nullptr);
    explicit MaskEdit(const QString &editMask, QWidget *parent = nullptr);

    void setEditMask(const QString &editMask);
    QString editMask() const { return m_mask.mask(); }

    // The text as the mask stores it (untyped positions as spaces); the plain text without a mask.
    QString value() const;
    // Shows a value; it becomes what Esc returns to.
    void setValue(const QString &value);
    // What the user sees, untyped positions in the mask's blank character.
    QString editText() const { return displayText(); }
    bool isBlank() const;
    bool isComplete() const;

Q_SIGNALS:
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    EditMask m_mask;
    QString m_entered; // the value before the user's change
};

} // namespace platform
