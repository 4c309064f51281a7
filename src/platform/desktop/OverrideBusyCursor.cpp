// The hourglass as the application's override cursor.
#include "platform/desktop/OverrideBusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// Pushes a wait cursor on Qt's override stack and counts the pushes, so that restore() without a
// matching show() pops nothing.
void OverrideBusyCursor::show()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_shown;
}

void OverrideBusyCursor::restore()
{
    if (m_shown == 0)
        return;
    --m_shown;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
