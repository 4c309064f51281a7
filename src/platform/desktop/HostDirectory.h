// The host program's directory: where the settings files, Power.dat, the connections file and the
// companion programs are. By default the directory of the running executable; a host started with
// --host-dir, or a test, overrides it here and nowhere else.
#pragma once

#include <QString>

namespace platform {

class HostDirectory
{
public:
    // The override if one is set, otherwise QCoreApplication::applicationDirPath().
    static QString path();
    // Sets the override for the whole process; an empty path removes it.
    static void setOverride(const QString &path);
    // A file in the host directory.
    static QString filePath(const QString &fileName);
};

} // namespace platform
