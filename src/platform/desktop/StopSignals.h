// Ends a program the ordinary way when it is asked to stop (SIGTERM, SIGINT, SIGHUP): the handler
// only writes the signal's number to a socket pair; the event loop reads it and calls
// QCoreApplication::exit with 128 + the number, the status a shell reports for a process ended by
// that signal. Every event loop ends, nested ones (a message box, a modal form) included, so the
// windows close, the forms run their close step on aboutToQuit and the attachments are detached by
// their owners, as when the clerk quits.
//
// The database client library puts a handler of its own in front of SIGTERM and SIGINT during the
// process's first attachment (a failed one too; later attachments leave the handlers alone). That
// handler wakes a thread of the client's that shuts the client down beside the program's own
// teardown, and the two can block each other. So every attachment is followed by reinstate(),
// which puts this handler back in front and keeps nothing of the client's, and the client's never
// runs. The attachment code reaches this process's copy through StopSignalsHook: a bill module or
// companion library holds copies of its own of the platform and data code, with a socket pair
// that was never made.
//
// A signal that still comes through another handler (one in front during that first attachment,
// which hands the signal on) ends the process at once with the same status: the client's shutdown
// has begun then, and the only ending that cannot meet it is the immediate one. No bill form is
// open yet at that point: the first attachment is the one the form opens with.
#pragma once

namespace platform {

class StopSignals
{
public:
    // Needs a QCoreApplication. Installs the handlers (again when called again); false when the
    // socket pair could not be made or a handler not installed.
    static bool install();
    // Puts the handlers back in front, when install() was called in this copy; otherwise nothing.
    static void reinstate();
    // 128 + the stop signal received, or code when none was: for a program whose last event loop
    // is not the application's, or that runs work without an event loop before it ends.
    static int exitCode(int code);
};

} // namespace platform
