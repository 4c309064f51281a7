// The one place that spells the file names of the suite's programs and libraries: a program keeps
// its base name ("Tallowick"), with ".exe" on Windows; a library is "Name.dll" on Windows and
// "libName.so" elsewhere.
#pragma once

#include <QString>

namespace platform {

class ProgramNames
{
public:
    // The program's file in dir: dir + "/" + the program's file name.
    static QString programFile(const QString &dir, const QString &baseName);
    static QString libraryFile(const QString &dir, const QString &baseName);
    static QString programFileName(const QString &baseName);
    static QString libraryFileName(const QString &baseName);
};

} // namespace platform
