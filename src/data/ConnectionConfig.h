// The settings of a named connection (the suite uses "Lumeko"), read from the connections file
// in the host directory each time a connection opens:
//
//   [Lumeko]
//   Database=/srv/store/store.fdb        ; or host/port:path for a server
//   User=CLERK                           ; required for a server, none for an embedded file
//   Role=
//   PasswordFile=lumeko.pass             ; optional, beside the file or absolute
//
// The password is never in the connections file. It comes from the environment variable
// <NAME>_PASSWORD (LUMEKO_PASSWORD) or from the password file, which must be readable by its owner
// only. An embedded database needs none.
#pragma once

#include "data/Attachment.h"

#include <QString>

namespace data {

struct ConnectionConfig
{
    QString name;
    AttachParams params;

    static QString fileName(); // "connections.ini"
    static QString passwordVariable(const QString &name);
    // Whether a Database entry names a database on a server rather than a file opened embedded.
    static bool isServer(const QString &database);
    // Reads the named connection from hostDir/connections.ini. Throws ConfigError with a clear
    // message for a missing file or section, a server database without a User, a password written
    // in the file, or a password file that others can read. The message never contains a password.
    static ConnectionConfig read(const QString &hostDir, const QString &name = QStringLiteral("Lumeko"));
    // Writes the connection's file entries (never a password).
    static void write(const QString &hostDir, const QString &name, const QString &database,
                      const QString &user, const QString &passwordFile = QString());
};

class ConfigError : public std::runtime_error
{
public:
    explicit ConfigError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace data
