// Whether a companion's copy is running for this user: each companion that can be "running" holds
// a RunningCopyMarker under its window class or title ("TFormMorvane", "TFormDunmarrow",
// "TFormHarrowmere") while its window is open; the probe is a short connect to it.
#pragma once

#include <QString>

namespace platform {

class RunningCopy
{
public:
    // The local server name under which the copy with this window class or title listens.
    static QString serverName(const QString &windowName);
    // True when such a copy of this user answers.
    static bool exists(const QString &windowName);
};

} // namespace platform
