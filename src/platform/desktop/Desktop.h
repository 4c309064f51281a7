// How rules make requests of the desktop without reaching a widget: for now, one key stroke sent
// to the control that has the input focus. Production posts the stroke to the focused object
// (FocusKeyDesktop); tests use RecordingDesktop. Later requests (moving the focus, the hourglass,
// starting a program, calling a library) join this interface.
#pragma once

#include <QChar>

namespace platform {

class Desktop
{
public:
    virtual ~Desktop() = default;

    // Sends one key stroke (a Qt::Key value, pressed and released) to the focused control. It is
    // processed after the event in hand, as a typed key would be.
    virtual void sendKey(int key) = 0;
    // Sends one typed character the same way, after the strokes sent before it: a key held back
    // by a rule that first moves the cursor reaches the control the cursor then is in.
    virtual void sendCharacter(QChar character) = 0;
};

} // namespace platform
