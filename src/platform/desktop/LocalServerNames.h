// Names of the local servers through which the suite's programs find each other (a running
// companion, the bill form's published item), and listening on one. A name lives in the user's own
// runtime directory and carries the user id, so another user's server never answers and cannot take
// the name first.
#pragma once

#include <QString>

class QLocalServer;

namespace platform {

class LocalServerNames
{
public:
    // The full server name for label (any text; characters unsafe in a file name are escaped).
    static QString forUser(const QString &label);
    // Listens on name, readable and writable by this user only. A socket left behind by a copy that
    // crashed (nobody answers on it) is removed first; a live server keeps its name and false is
    // returned.
    static bool listen(QLocalServer &server, const QString &name);
    // True when a server answers on name within timeoutMs.
    static bool answers(const QString &name, int timeoutMs = 200);
};

} // namespace platform
