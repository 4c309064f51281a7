// Reports every mouse move over a widget and over everything inside it. A move goes to the child
// under the pointer, and a child that does not track the mouse never sees one: each widget in the
// tree, also one added later, is made to track the mouse and is watched. A move that a child
// passes on to its parent is reported once.
#pragma once

#include <QObject>
#include <QPointF>
#include <functional>

class QWidget;

class BandMouseTracker : public QObject
{
public:
    BandMouseTracker(QWidget *band, std::function<void()> moved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);

    std::function<void()> m_moved;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastPosition;
};
