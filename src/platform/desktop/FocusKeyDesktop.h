// The desktop of the running module: a key stroke is queued and, when the event loop reaches it
// (after the event in hand), delivered as a key press and a key release to whatever object has
// the input focus then, as a synthesized system key stroke would be. Without a GUI application or
// a focused object nothing is delivered.
#pragma once

#include "platform/desktop/Desktop.h"

namespace platform {

class FocusKeyDesktop : public Desktop
{
public:
    void sendKey(int key) override;
};

} // namespace platform
