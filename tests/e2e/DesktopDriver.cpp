// The end-to-end tests' display helpers.
#include "DesktopDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace e2e {

// Blocks until the tool exits or 20 s pass. The exit status is not looked at, so a tool that could
// not start and a search without a match both come back as an empty string.
QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &namePattern)
{
    const QString ids = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
    // Splitting an empty string would give a list with one empty id, so no match is turned into an
    // empty list first.
    return ids.isEmpty() ? QStringList() : ids.split(u'\n');
}

QStringList windowsNamed(const QString &namePattern)
{
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--name"), namePattern});
    return ids.isEmpty() ? QStringList() : ids.split(u'\n');
}

namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// A window that is gone makes a request fail, as it would for a window manager: the test sees the
// window missing, instead of Xlib's default handler ending the test program.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

DisplayPtr openDisplay()
{
    // The handler is process-wide and stays installed after this connection is closed.
    XSetErrorHandler(&ignoreError);
    // A null argument takes the display from DISPLAY. When that fails the pointer is null, its
    // deleter does not run, and callers return without doing anything.
    return DisplayPtr(XOpenDisplay(nullptr), &XCloseDisplay);
}

// ICCCM: WM_STATE is of type WM_STATE, the state and the icon window.
void setWmState(Display *display, Window window, long state)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits; the count of 2
    // is in elements, not bytes.
    const long data[2] = {state, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(data), 2);
}

Window windowOf(const QString &windowId)
{
    // Reads the id as decimal, as xdotool search prints it; text that is no number becomes 0.
    return Window(windowId.toULong());
}

} // namespace

void iconify(const QString &windowId)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return;
    XUnmapWindow(display.get(), windowOf(windowId));
    setWmState(display.get(), windowOf(windowId), IconicState);
    // Waits until the server has handled the requests, so their effect or error has arrived before
    // the connection closes.
    XSync(display.get(), False);
}

void deiconify(const QString &windowId)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return;
    setWmState(display.get(), windowOf(windowId), NormalState);
    XMapWindow(display.get(), windowOf(windowId));
    XSync(display.get(), False);
}

void sendCloseCommand(const QString &windowId)
{
    DisplayPtr display = openDisplay();
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowOf(windowId);
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display.get(), windowOf(windowId), False, NoEventMask, &event);
    XSync(display.get(), False);
}

// The condition is tested before the clock, so it runs at least once, and the time it takes itself
// counts towards the timeout.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

bool sleepsInPoll(qint64 pid)
{
    // On Linux the main thread's id equals the process id, hence the same number twice.
    const QString task = QStringLiteral("/proc/%1/task/%1/").arg(pid);
    QFile stat(task + QStringLiteral("stat"));
    QFile wchan(task + QStringLiteral("wchan"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or ")", so the state is
    // found from the last one: in "42 (a) b) S 1" it is the S two characters on.
    const int afterName = line.lastIndexOf(')');
    const QByteArray state = afterName > 0 ? line.mid(afterName + 2, 1) : QByteArray();
    if (state == "Z" || state == "X")
        return true;
    // State S alone could be a wait for a lock or a file; wchan names the kernel function the
    // thread sleeps in.
    return state == "S" && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

bool waitIdle(qint64 pid)
{
    int calm = 0;
    return waitUntil(
        [&] {
            // One busy sample starts the count again: asleep, asleep, busy, asleep counts 1, 2, 0,
            // 1.
            calm = sleepsInPoll(pid) ? calm + 1 : 0;
            return calm >= 6; // 60 ms without a wake-up
        },
        10000, 10);
}

} // namespace e2e
