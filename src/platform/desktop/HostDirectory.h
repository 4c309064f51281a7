// The host program's directory: where the settings files, Power.dat, the connections file and the
// companion programs are. By default the directory of the running executable; a host started with
// --host-dir, or a test, overrides it here and nowhere else. The running program's own directory,
// where companions installed beside the host are found when the host directory lacks them, is
// here too; only tests override it.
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

    // QCoreApplication::applicationDirPath(), or the override a test set; empty without an
    // application.
    static QString programDirectory();
    // Sets the program directory's override for the whole process; an empty path removes it.
    static void setProgramDirectoryOverride(const QString &path);

    // The environment variable in which a host tells the programs it starts its host directory.
    static QString environmentVariable(); // "SUITE_HOST_DIR"
};

} // namespace platform
