// Reading and writing the named connection's settings; finding its password.
#include "data/ConnectionConfig.h"

#include "platform/ini/IniFile.h"
#include "platform/text/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

// Turns a named section of the connections file into attach parameters, and writes such a section.
// Reading goes from the file to the database entry, then the user and role, and last the password,
// which comes from the environment or a separate file. The first setting that breaks a rule ends
// the read with a ConfigError, so a caller gets a complete configuration or none.
QString readPasswordFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ConfigError(QStringLiteral("The password file %1 does not exist").arg(path));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // One group or other bit is enough to refuse the file: mode 640 fails on the group's read bit,
    // 600 passes.
    if (info.permissions() & others)
        throw ConfigError(
            QStringLiteral("The password file %1 can be read by other users; it must be readable by its "
                           "owner only (chmod 600 %1)")
                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(
            QStringLiteral("The password file %1 cannot be read: %2").arg(path, file.errorString()));
    // The first line is the password; a trailing line break is not part of it.
    QByteArray line = file.readLine();
    // Strips both characters of a Windows line break, so "abc\r\n" gives "abc"; spaces stay, as
    // they may belong to the password. An empty file gives an empty password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

bool ConnectionConfig::isServer(const QString &database)
{
    // "host:path", "host/port:path" or "inet://…"; a colon as the second character is a drive.
    const qsizetype colon = database.indexOf(u':');
    // "srv:/db/a.fdb" has its colon at 3 and is a server; "C:/a.fdb" has it at 1, and a path
    // without a colon gives -1, so both are files. The slash test keeps an absolute path with a
    // colon in it a file.
    return colon > 1 && !database.startsWith(u'/');
}

QString ConnectionConfig::fileName()
{
    return QStringLiteral("connections.ini");
}

QString ConnectionConfig::passwordVariable(const QString &name)
{
    return name.toUpper() + QStringLiteral("_PASSWORD");
}

ConnectionConfig ConnectionConfig::read(const QString &hostDir, const QString &name)
{
    const QString path = QDir(hostDir).filePath(fileName());
    if (!QFileInfo::exists(path))
        throw ConfigError(QStringLiteral("The connections file %1 does not exist").arg(path));
    std::unique_ptr<platform::IniFile> ini;
    try {
        // A FileError becomes a ConfigError, so callers handle one type for a bad configuration.
        ini = std::make_unique<platform::IniFile>(path);
    } catch (const platform::FileError &e) {
        throw ConfigError(e.message());
    }
    ConnectionConfig config;
    config.name = name;
    config.params.database = ini->readString(name, QStringLiteral("Database")).trimmed();
    if (config.params.database.isEmpty())
        throw ConfigError(QStringLiteral("The connection %1 has no Database entry in %2").arg(name, path));
    // Refused even when the environment supplies the password.
    if (ini->hasValue(name, QStringLiteral("Password")))
        throw ConfigError(
            QStringLiteral("The connections file %1 holds a password in the clear; remove it and put the "
                           "password in the environment variable %2 or in a password file")
                .arg(path, passwordVariable(name)));
    // A server is never reached under a user the file does not name; an embedded database, opened
    // in this process, needs none and keeps the one it always had.
    const QString user = ini->readString(name, QStringLiteral("User")).trimmed();
    if (!user.isEmpty())
        config.params.user = user;
    else if (isServer(config.params.database))
        throw ConfigError(
            QStringLiteral("The connection %1 in %2 names a server database but no User; add the "
                           "key User to the section [%1]")
                .arg(name, path));
    config.params.role = ini->readString(name, QStringLiteral("Role")).trimmed();

    // A non-empty variable wins, and the password file is then not opened or checked. With neither
    // source the password stays empty, which is no error here, even for a server.
    const QByteArray fromEnvironment = qgetenv(passwordVariable(name).toLatin1().constData());
    const QString passwordFile = ini->readString(name, QStringLiteral("PasswordFile")).trimmed();
    if (!fromEnvironment.isEmpty())
        config.params.password = QString::fromUtf8(fromEnvironment);
    else if (!passwordFile.isEmpty())
        config.params.password = readPasswordFile(QDir(hostDir).absoluteFilePath(passwordFile));
    return config;
}

void ConnectionConfig::write(const QString &hostDir, const QString &name, const QString &database,
                             const QString &user, const QString &passwordFile)
{
    platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    ini.writeString(name, QStringLiteral("Database"), database);
    ini.writeString(name, QStringLiteral("User"), user);
    // Without a password file no entry is written, rather than an empty one.
    if (!passwordFile.isEmpty())
        ini.writeString(name, QStringLiteral("PasswordFile"), passwordFile);
    ini.save();
}

} // namespace data
