// The lookup dialogs' placement.
#include "dialogs/ui/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace dialogs {

// Moves the window so that its frame, title bar included, is centred in the screen area left free
// by panels; without a screen it stays put.
void DialogPlacement::centreOnDesktop(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace dialogs
