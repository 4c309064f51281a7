// What the end-to-end tests do on the display, as a clerk's hands and eyes would: xdotool calls,
// finding windows by name, the window manager's iconify, restore and close, waiting for a
// condition, and waiting until a program's user-interface thread has handled every key sent so far.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace e2e {

// Runs xdotool with args and gives its standard output, trimmed.
QString xdotool(const QStringList &args);
// The ids of the visible windows whose name matches the pattern.
QStringList visibleWindows(const QString &namePattern);
// The ids of every window, mapped or not, whose name matches the pattern.
QStringList windowsNamed(const QString &namePattern);
// What a window manager does to a window it is asked to iconify (ICCCM): it unmaps the window and
// sets its WM_STATE to IconicState. The display here runs no window manager, so this does its part.
void iconify(const QString &windowId);
// What a window manager does to restore an iconified window: WM_STATE NormalState, and map it.
void deiconify(const QString &windowId);
// The window's close command, as a window manager sends it: WM_DELETE_WINDOW.
void sendCloseCommand(const QString &windowId);
// Polls condition every pollMs until it holds (true) or timeoutMs have passed (false).
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000, int pollMs = 20);
// The program's user-interface thread sleeps in its event loop's poll: then every key sent so far,
// and every key stroke the program sent itself, has been handled. A program that has ended is
// idle too.
bool sleepsInPoll(qint64 pid);
// Waits until the program has been idle for 60 ms; false when it never was within 10 s.
bool waitIdle(qint64 pid);

} // namespace e2e
