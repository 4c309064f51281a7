// Where the lookup dialogs open: centred on the desktop of the screen they show on.
#pragma once

class QWidget;

namespace dialogs {

class DialogPlacement
{
public:
    static void centreOnDesktop(QWidget *window);
};

} // namespace dialogs
