// The C boundary of every companion library: a procedure the bill form calls runs its body through
// here, so that nothing it throws reaches the host. A failure is told to the clerk in a message box
// under the procedure's caption (the silent stop tells nothing); the procedure then returns.
#pragma once

#include <QString>
#include <functional>

namespace companions {

// True when body completed.
bool runProcedure(const QString &caption, const std::function<void()> &body);

} // namespace companions
