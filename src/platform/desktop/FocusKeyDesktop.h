// The desktop of the running module: a key stroke is queued and, when the event loop reaches it
// (after the event in hand), delivered as a key press and a key release to whatever object has
// the input focus then, as a synthesized system key stroke would be. While no window has the focus
// (a message box has just closed and the window system has not given the focus back, or never
// does, as on a display without a window manager) the stroke goes to the focused control of the
// window that had the focus last and is still shown. Without a GUI application nothing is
// delivered.
#pragma once

#include "platform/desktop/Desktop.h"

#include <memory>

namespace platform {

class FocusKeyDesktop : public Desktop
{
public:
    FocusKeyDesktop();
    ~FocusKeyDesktop() override;
    void sendKey(int key) override;
    void sendCharacter(QChar character) override;

private:
    void send(int key, const QString &text);
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform
