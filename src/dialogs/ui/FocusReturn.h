// Hands the keyboard back to the window a modal window was opened from, once it has closed: the
// window is activated again and the control that had the focus gets it back (or, when that one is
// gone, hidden or disabled, the window's next control in tab order). A window manager would
// activate some window a moment later; on a bare X display nobody does, the focus stays on the
// root window and no shortcut of the form answers until the user clicks into it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace dialogs {

class FocusReturn
{
public:
    // Remembers the control focused now, or, with none, the given window's own focus widget.
    explicit FocusReturn(QWidget *window);
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

    // Gives the focus back now (also done when this object goes).
    void giveBack();

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

} // namespace dialogs
