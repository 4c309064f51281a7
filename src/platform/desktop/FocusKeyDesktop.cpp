// Key strokes queued for the object focused when they are processed.
#include "platform/desktop/FocusKeyDesktop.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

void FocusKeyDesktop::sendKey(int key)
{
    QGuiApplication *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The control focused now may be gone by then (a cell editor closing as its value is
    // refused); the stroke is for the one focused when it is processed.
    QMetaObject::invokeMethod(
        app,
        [key] {
            QObject *target = QGuiApplication::focusObject();
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        },
        Qt::QueuedConnection);
}

} // namespace platform
