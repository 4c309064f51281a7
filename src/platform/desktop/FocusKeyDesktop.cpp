// Key strokes queued for the object focused when they are processed.
#include "platform/desktop/FocusKeyDesktop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWindow>

namespace platform {

struct FocusKeyDesktop::State
{
    // Context of the queued deliveries and of the focus watch: both end with the desktop.
    QObject context;
    // The windows that had the focus, the latest last.
    QList<QPointer<QWindow>> focusedWindows;

    void remember(QWindow *window)
    {
        focusedWindows.removeIf([window](const QPointer<QWindow> &w) { return !w || w == window; });
        focusedWindows.append(window);
    }

    QObject *target() const
    {
        if (QObject *focused = QGuiApplication::focusObject())
            return focused;
        for (auto it = focusedWindows.crbegin(); it != focusedWindows.crend(); ++it)
            if (*it && (*it)->isVisible())
                return (*it)->focusObject();
        return nullptr;
    }
};

FocusKeyDesktop::FocusKeyDesktop() : m_state(std::make_unique<State>())
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    if (QWindow *focused = QGuiApplication::focusWindow())
        m_state->remember(focused);
    QObject::connect(app, &QGuiApplication::focusWindowChanged, &m_state->context,
                     [state = m_state.get()](QWindow *w) {
                         if (w)
                             state->remember(w);
                     });
}

FocusKeyDesktop::~FocusKeyDesktop() = default;

void FocusKeyDesktop::sendKey(int key)
{
    send(key, QString());
}

void FocusKeyDesktop::sendCharacter(QChar character)
{
    // The key of a Latin letter or digit is its upper-case code; others are known by their text.
    const QChar upper = character.toUpper();
    const int key = upper.unicode() < 0x80 && upper.isPrint() ? upper.unicode() : int(Qt::Key_unknown);
    send(key, QString(character));
}

void FocusKeyDesktop::send(int key, const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // The control focused now may be gone by then (a cell editor closing as its value is
    // refused); the stroke is for the one focused when it is processed.
    QMetaObject::invokeMethod(
        &m_state->context,
        [state = m_state.get(), key, text] {
            QObject *target = state->target();
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &release);
        },
        Qt::QueuedConnection);
}

} // namespace platform
