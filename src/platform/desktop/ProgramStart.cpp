// Reading the command line first, the runtime directory and the display check.
#include "platform/desktop/ProgramStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString g_program;
QtMessageHandler g_previousHandler = nullptr;

// A message Qt gave while the application object was being made.
struct StartupMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<StartupMessage> g_startupMessages;

void printError(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void pass(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        printError(qFormatLogMessage(type, context, message) + u'\n');
}

// Qt ends with a fatal message when its platform cannot open the display (a DISPLAY naming a
// server that is not there), after warnings about plugins that would only mislead: the user gets
// the one clear message and exit status 1 instead of an abort. The messages are held until then.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        printError(ProgramStart::noDisplayMessage(g_program));
        std::_Exit(1);
    }
    g_startupMessages.append({type, QByteArray(context.category), message});
}

bool platformCanOpen(const QString &platform)
{
    if (platform.startsWith(QLatin1String("xcb")))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return true; // offscreen, minimal, vnc, eglfs, linuxfb: no display server needed
}

QString userName()
{
#ifdef Q_OS_UNIX
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QFile::decodeName(entry->pw_name);
    return QString::number(::geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

QStringList ProgramStart::arguments(int argc, char **argv)
{
    QStringList result;
    for (int i = 1; i < argc; ++i)
        result.append(QString::fromLocal8Bit(argv[i]));
    return result;
}

bool ProgramStart::displayAvailable()
{
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // "wayland;xcb": Qt tries each in turn.
    for (const QString &platform : platforms.split(u';', Qt::SkipEmptyParts))
        if (platformCanOpen(platform))
            return true;
    return false;
}

QString ProgramStart::noDisplayMessage(const QString &program)
{
    const QString display = qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY"));
    const QString why = display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                          : QStringLiteral("the display %1 cannot be opened").arg(display);
    return QStringLiteral("%1: no display found (%2). Run it under a virtual display, for example:\n"
                          "  xvfb-run -a -s '-screen 0 1400x900x24' %1 ...\n")
        .arg(program, why);
}

void ProgramStart::ensureRuntimeDirectory()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-") + userName();
    QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid())
        return; // someone else's: Qt's own warning says so
    // Mode 0700 exactly, as Qt wants it (the User bits mirror the Owner bits for the owner).
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if ((info.permissions() & ~userBits) != ownerOnly && !QFile::setPermissions(dir, ownerOnly))
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
#endif
}

bool ProgramStart::prepare(const QString &program, Screen screen)
{
    ensureRuntimeDirectory();
    if (screen == Screen::NotNeeded && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!displayAvailable()) {
        printError(noDisplayMessage(program));
        return false;
    }
    g_program = program;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    return true;
}

void ProgramStart::started()
{
    qInstallMessageHandler(g_previousHandler);
    for (const StartupMessage &message : std::exchange(g_startupMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        pass(message.type, context, message.text);
    }
    g_previousHandler = nullptr;
}

} // namespace platform
