// The host directory and its one override.
#include "platform/desktop/HostDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

namespace platform {

namespace {
// Kept on the application object, so that a host and the module it loads share it.
constexpr char kProperty[] = "suite.hostDirectory";
constexpr char kProgramProperty[] = "suite.programDirectory";
} // namespace

QString HostDirectory::path()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QString overridden = app->property(kProperty).toString();
        if (!overridden.isEmpty())
            return overridden;
        return QCoreApplication::applicationDirPath();
    }
    return QString(); // no application yet: there is no host directory, and never the working directory
}

void HostDirectory::setOverride(const QString &path)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kProperty, path.isEmpty() ? QVariant() : QVariant(QDir(path).absolutePath()));
}

QString HostDirectory::filePath(const QString &fileName)
{
    return QDir(path()).filePath(fileName);
}

QString HostDirectory::programDirectory()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QString overridden = app->property(kProgramProperty).toString();
        return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
    }
    return QString();
}

void HostDirectory::setProgramDirectoryOverride(const QString &path)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kProgramProperty, path.isEmpty() ? QVariant() : QVariant(QDir(path).absolutePath()));
}

QString HostDirectory::environmentVariable()
{
    return QStringLiteral("SUITE_HOST_DIR");
}

} // namespace platform
