// Per-user local server names and listening with stale-socket removal.
#include "platform/desktop/LocalServerNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(static_cast<qulonglong>(::getuid()));
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

QString LocalServerNames::forUser(const QString &label)
{
    const QString leaf = QStringLiteral("suite-%1-%2")
                             .arg(userId(), QString::fromLatin1(QUrl::toPercentEncoding(label, "-_.")));
#ifdef Q_OS_UNIX
    // The runtime directory belongs to the user and nobody else may write in it (Qt checks both);
    // the temporary directory is the fall-back when there is none.
    static const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        return leaf;
    return QDir(dir).filePath(leaf);
#else
    return leaf;
#endif
}

bool LocalServerNames::answers(const QString &name, int timeoutMs)
{
#ifdef Q_OS_UNIX
    // The display refresh asks on every header change: without a socket file nobody can answer,
    // and looking for the file is far cheaper than a connect.
    if (QDir::isAbsolutePath(name) && !QFileInfo::exists(name))
        return false;
#endif
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

bool LocalServerNames::listen(QLocalServer &server, const QString &name)
{
    // QLocalServer on Unix replaces whatever file holds the name, a live copy's socket included,
    // so a live copy is asked first; a socket nobody answers on is then removed before listening.
    if (answers(name))
        return false;
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(name);
}

} // namespace platform
