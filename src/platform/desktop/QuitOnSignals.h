// Ends the application's event loops when the process is asked to stop (SIGTERM, SIGINT, SIGHUP),
// so that a "kill" or the end of the desktop session closes the program the ordinary way: windows
// and database attachments are released by their owners on the way out. The handler only writes
// the signal's number to a socket; the event loop reads it and calls QCoreApplication::exit with
// 128 + the number, the code a shell reports for a process ended by that signal.
//
// Install it before the database client library is loaded: that library puts handlers of its own
// in front for SIGTERM and SIGINT, which would leave the process running, and hands the signal on
// to the handler it found.
#pragma once

namespace platform {

class QuitOnSignals
{
public:
    // Needs a QCoreApplication. False when the socket pair could not be created.
    static bool install();
};

} // namespace platform
