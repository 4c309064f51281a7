// The stop signals' handler, the socket pair it writes to and the hook the attachments call.
#include "platform/desktop/StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int s_sockets[2] = {-1, -1};
volatile sig_atomic_t s_received = 0;
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signalNumber)
{
    struct sigaction current = {};
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != onSignal)
        ::_exit(128 + signalNumber); // handed on by a handler in front: see the header
    const int saved = errno;
    s_received = signalNumber;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full socket means a stop is already on its way; nothing more to do then.
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &byte, 1);
    errno = saved;
}

bool installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int signalNumber : kSignals)
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace

bool StopSignals::install()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (s_sockets[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_sockets) != 0) {
            s_sockets[0] = s_sockets[1] = -1;
            return false;
        }
        auto *notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
            unsigned char byte = 0;
            if (::read(s_sockets[1], &byte, 1) == 1)
                QCoreApplication::exit(128 + byte);
        });
    }
    return installHandlers();
}

void StopSignals::reinstate()
{
    if (s_sockets[0] >= 0)
        installHandlers();
}

int StopSignals::exitCode(int code)
{
    return s_received ? 128 + s_received : code;
}

} // namespace platform

// The hook of StopSignalsHook.h, exported by every program that links this file (see CMakeLists).
extern "C" __attribute__((visibility("default"))) void platform_reinstate_stop_signals()
{
    platform::StopSignals::reinstate();
}
