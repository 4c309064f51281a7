// The bill module's exported entry points, as the suite's host calls them (C linkage, no
// name mangling). The host loads libDrovemarle.so from its own directory.
//
// Nothing is thrown across this boundary. An entry point that fails returns its failure value
// (ShowMdiForm: a null form; ShowForm: 0) and keeps the error's message, which the host reads with
// LastErrorText(): the message of the last entry point that failed on this thread, as UTF-8, or an
// empty text when the last entry point called succeeded. The text stays valid until the next
// entry point is called.
#pragma once

#include <cstdint>

extern "C" {

// The host's close notification: called once with the host's value when a bill form is destroyed.
typedef void (*DrovemarleCloseCallback)(int32_t value);

// Brings the current child bill form to the front and gives it the focus. Always 0.
int32_t ActiveForm();
// Closes the current child bill form (its close step writes Bill.ini), destroys it at once (the
// close notification is sent before this returns) and forgets it. Always 0.
int32_t CloseForm();
// Shows a new bill form as a child window of the host's main window.
//   application  the host's QApplication
//   text1, text2 accepted and not read
//   callback     close notification (may be null); replaces the stored one
//   value        handed back to the callback; replaces the stored one
//   screen       the host's main window: a QMainWindow whose central widget is a QMdiArea
//   unused       ignored
// Returns the new form (a QWidget*), or null on failure (see LastErrorText()). When the form was
// created but its show step failed, the form stays open and remembered, and null is returned.
void *ShowMdiForm(void *application, const char *text1, const char *text2, DrovemarleCloseCallback callback,
                  int32_t value, void *screen, int32_t unused);
// Shows a new bill form modally and destroys it when it ends. -1 when it ended with the OK result
// (1), otherwise 0 (also on failure, see LastErrorText()). The host context is left unchanged.
int32_t ShowForm();
// The message of the last failed entry point, or "" (see above).
const char *LastErrorText();
}
