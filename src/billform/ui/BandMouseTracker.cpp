// The top band's mouse moves.
#include "billform/ui/BandMouseTracker.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

// Installs itself as event filter on the band and, recursively, on the widgets inside it, and
// calls the callback once per distinct move. As a child object of the band it is destroyed with
// it.
BandMouseTracker::BandMouseTracker(QWidget *band, std::function<void()> moved)
    : QObject(band), m_moved(std::move(moved))
{
    watch(band);
}

void BandMouseTracker::watch(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // Direct children are enough, since each call descends into its own.
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        watch(child);
}

bool BandMouseTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        // The copy a child hands to its parent carries the same time and place.
        if (move->timestamp() != m_lastTimestamp || move->globalPosition() != m_lastPosition) {
            // Stored before the callback, so an event arriving while it runs is compared with this
            // move.
            m_lastTimestamp = move->timestamp();
            m_lastPosition = move->globalPosition();
            m_moved();
        }
    } else if (event->type() == QEvent::ChildPolished) {
        // By the time a child is polished its constructor has finished; watch then also covers
        // what it already contains. Windows are left out, as they lie outside the band.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            watch(static_cast<QWidget *>(child));
    }
    // The base class returns false, so the widget still handles the event itself.
    return QObject::eventFilter(watched, event);
}
