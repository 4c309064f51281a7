/*
 * Turns a stop signal into an exit of the event loop by way of a static socket pair: the handler
 * writes to end 0, and a notifier owned by the application watches end 1. install() makes the pair
 * before it sets the handlers, so a signal finds a descriptor to write to. Calling it again keeps
 * the pair and sets the handlers anew.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int s_sockets[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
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
    for (const int signalNumber : kSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            return false;
    }
    return true;
}

} // namespace

bool QuitOnSignals::install()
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
            // The socket does not block, so a wake-up without data exits nothing; SIGTERM, 15,
            // exits with 143.
            if (::read(s_sockets[1], &byte, 1) == 1)
                QCoreApplication::exit(128 + byte);
        });
    }
    return installHandlers();
}

} // namespace platform
