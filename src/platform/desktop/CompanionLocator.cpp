// Finding companion programs and libraries.
#include "platform/desktop/CompanionLocator.h"

#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ProgramNames.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// Searches an ordered list of directories for a companion file and records each path tried.
// Programs and libraries share this search and differ only in how the file name is formed and in
// programs having to be executable. The first match ends it; an empty path in the result means
// none was found.
CompanionLocation locate(const QString &hostDir, const QString &fileName, bool executable)
{
    CompanionLocation location;
    location.fileName = fileName;
    for (const QString &dir : CompanionLocator::directories(hostDir)) {
        const QFileInfo file(QDir(dir).filePath(fileName));
        location.tried.append(file.absoluteFilePath());
        if (file.isFile() && (!executable || file.isExecutable())) {
            location.path = file.absoluteFilePath();
            break;
        }
    }
    return location;
}

} // namespace

QString CompanionLocation::missingMessage() const
{
    // Both values go into one arg call, so a %2 inside the file name is not itself replaced.
    return QStringLiteral("找不到 %1，已找過：\n%2").arg(fileName, tried.join(u'\n'));
}

QStringList CompanionLocator::directories(const QString &hostDir)
{
    QStringList dirs;
    // A relative or empty host directory would mean the working directory: it is not searched.
    if (!hostDir.isEmpty() && QDir::isAbsolutePath(hostDir))
        dirs.append(QDir::cleanPath(hostDir));
    // Cleaned paths are compared, so /opt/app/ and /opt/app count as one directory and are
    // searched once.
    const QString programDir = HostDirectory::programDirectory();
    if (!programDir.isEmpty() && QDir::isAbsolutePath(programDir) &&
        !dirs.contains(QDir::cleanPath(programDir)))
        dirs.append(QDir::cleanPath(programDir));
    return dirs;
}

CompanionLocation CompanionLocator::program(const QString &hostDir, const QString &baseName)
{
    return locate(hostDir, ProgramNames::programFileName(baseName), true);
}

CompanionLocation CompanionLocator::library(const QString &hostDir, const QString &baseName)
{
    return locate(hostDir, ProgramNames::libraryFileName(baseName), false);
}

} // namespace platform
