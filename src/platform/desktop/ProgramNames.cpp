// File names of programs and libraries by platform.
#include "platform/desktop/ProgramNames.h"

#include <QDir>

namespace platform {

// Spells program and library file names for the platform at compile time; the forms that take a
// directory build on those that take only a base name, so each spelling rule stands once.
QString ProgramNames::programFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

QString ProgramNames::libraryFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
}

QString ProgramNames::programFile(const QString &dir, const QString &baseName)
{
    // filePath() returns an absolute name unchanged, so dir counts only for a relative base name.
    return QDir(dir).filePath(programFileName(baseName));
}

QString ProgramNames::libraryFile(const QString &dir, const QString &baseName)
{
    return QDir(dir).filePath(libraryFileName(baseName));
}

} // namespace platform
