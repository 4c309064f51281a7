// The desktop of the running module: a key stroke becomes a key press and a key release posted to
// the object that has the input focus in the application's focused window, so it is processed
// after the event in hand. Without a GUI application or a focused object nothing is sent.
#pragma once

#include "platform/desktop/Desktop.h"

namespace platform {

class FocusKeyDesktop : public Desktop
{
public:
    void sendKey(int key) override;
};

} // namespace platform
