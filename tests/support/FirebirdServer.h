// A private Firebird server for tests: its own directory, configuration, security database, user
// and port on 127.0.0.1. No systemd and nothing of the machine's own server is touched.
#pragma once

#include "data/Attachment.h"

#include <QString>

class QProcess;

namespace testsupport {

class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer(); // stops the server
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Throws std::runtime_error with the reason when the server cannot be started.
    void start();
    void stop();
    // Stops the server and starts it again in the same directory, on the same port and with the
    // same users, as an administrator's restart would: clients keep their connection settings.
    void restart();
    bool isRunning() const;

    int port() const { return m_port; }
    QString directory() const { return m_dir; }
    // "127.0.0.1/PORT:path" for a database file the server is to open.
    QString remotePath(const QString &databaseFile) const;
    data::AttachParams params(const QString &databaseFile) const;
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }

    // The shared server of this test program, started on first use.
    static FirebirdServer &shared();

private:
    void prepareDirectory();
    void createUser();
    void launch();
    QString m_dir;
    int m_port = 0;
    QString m_user = QStringLiteral("CLERK");
    QString m_password;
    QProcess *m_process = nullptr;
};

} // namespace testsupport
