// Key strokes posted to the focused object.
#include "platform/desktop/FocusKeyDesktop.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

void FocusKeyDesktop::sendKey(int key)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace platform
