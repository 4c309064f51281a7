// Where the suite's companion programs and libraries are found: in the host directory first, then
// in the directory of the running host program (HostDirectory::programDirectory()); never through
// the search path or in the working directory. Only an existing file named by its absolute path is
// ever given back, so that no other file can be started or loaded in its place.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct CompanionLocation
{
    QString fileName;  // the companion's file name ("Morvane", "libQuillon.so")
    QString path;      // the absolute path of the file found; empty when none was
    QStringList tried; // the absolute paths looked at, in order

    bool found() const { return !path.isEmpty(); }
    // The warning for a companion not found: which file, and where it was looked for.
    QString missingMessage() const;
};

class CompanionLocator
{
public:
    // The directories searched, in order: hostDir (when it is an absolute path), then the running
    // program's directory when it is another one.
    static QStringList directories(const QString &hostDir);
    // A program by its base name ("Morvane"): an executable file.
    static CompanionLocation program(const QString &hostDir, const QString &baseName);
    // A library by its base name ("Quillon"): a file of the platform's library name.
    static CompanionLocation library(const QString &hostDir, const QString &baseName);
};

} // namespace platform
