// Giving the keyboard back to the window a modal window came from.
#include "dialogs/ui/FocusReturn.h"

#include <QApplication>

namespace dialogs {

FocusReturn::FocusReturn(QWidget *window) : m_window(window ? window->window() : nullptr)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && m_window && m_window->isAncestorOf(focused))
        m_control = focused;
    else if (m_window)
        m_control = m_window->focusWidget();
}

FocusReturn::~FocusReturn()
{
    giveBack();
}

void FocusReturn::giveBack()
{
    if (!m_window || !m_window->isVisible())
        return;
    // Another modal window still up keeps the keyboard.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_window)
        return;
    m_window->activateWindow();
    if (m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace dialogs
