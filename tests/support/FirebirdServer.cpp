// Starting and stopping a private Firebird server.
#include "FirebirdServer.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

namespace testsupport {

namespace {

// Runs a Firebird server process from a scratch directory that serves as its root. start() picks a
// port and a password, fills the directory, creates the user and launches the process, in that
// order, because the later steps read m_port, m_password and m_dir. restart() goes through stop()
// and launch() alone once a directory exists, so these members keep their values. remotePath() and
// params() build the clients' connection settings from the same members.
const QString kFirebirdRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSecurityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");

int freePort()
{
    // Port 0 lets the system choose an unused port. The probe closes on return, which releases the
    // port for the server to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on 127.0.0.1");
    return probe.serverPort();
}

QString randomPassword()
{
    // Letters and digits only, so the password fits between the quotes of CREATE USER without
    // escaping.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QChar(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return s;
}

void copyOrThrow(const QString &from, const QString &to)
{
    // QFile::copy() refuses to overwrite, so an existing target has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
    // The copy takes over the source's permissions. The owner needs write access here, since
    // createUser() changes the copied security database.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

} // namespace

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer()
{
    stop();
}

FirebirdServer &FirebirdServer::shared()
{
    // Built on the first call and destroyed at program exit, where the destructor stops the
    // server. If the server has ended in between, start() runs again with a new port, password and
    // directory, so parameters handed out earlier no longer apply.
    static FirebirdServer server;
    if (!server.isRunning())
        server.start();
    return server;
}

void FirebirdServer::prepareDirectory()
{
    m_dir = newTestDirectory(QStringLiteral("firebird-server"));
    QDir dir(m_dir);
    dir.mkpath(QStringLiteral("lock"));
    for (const char *link : {"plugins", "UDF"})
        QFile::link(kFirebirdRoot + u'/' + QLatin1String(link), dir.filePath(QLatin1String(link)));
    // The character sets are copied, not linked: through a linked folder the server does not find
    // its character set module and every BIG_5 column fails as "not installed".
    dir.mkpath(QStringLiteral("intl"));
    copyOrThrow(kFirebirdRoot + QStringLiteral("/intl/libfbintl.so"),
                dir.filePath(QStringLiteral("intl/libfbintl.so")));
    copyOrThrow(kFirebirdRoot + QStringLiteral("/intl/fbintl.conf"),
                dir.filePath(QStringLiteral("intl/fbintl.conf")));
    copyOrThrow(kFirebirdRoot + QStringLiteral("/firebird.msg"),
                dir.filePath(QStringLiteral("firebird.msg")));
    copyOrThrow(kFirebirdRoot + QStringLiteral("/plugins.conf"),
                dir.filePath(QStringLiteral("plugins.conf")));
    copyOrThrow(kSecurityDb, dir.filePath(QStringLiteral("security3.fdb")));
    QFile conf(dir.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the server configuration");
    // m_port must be set by now. SecurityDatabase names the copy made above, so the server checks
    // logins against the user that createUser() adds there.
    conf.write(QStringLiteral("RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2\n"
                              "ServerMode = Super\n"
                              "DatabaseAccess = Full\n"
                              "UdfAccess = None\n")
                   .arg(m_port)
                   .arg(dir.filePath(QStringLiteral("security3.fdb")))
                   .toUtf8());
}

void FirebirdServer::createUser()
{
    // The user is made through an embedded attachment to the private security database, with
    // this server's root so that the security database's own plugins manage it.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_dir);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir + QStringLiteral("/lock"));
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                m_dir + QStringLiteral("/security3.fdb")});
    if (!isql.waitForStarted(10000))
        throw std::runtime_error("isql-fb cannot be started");
    // The two-argument arg() fills both places of %1 with the user name in one pass.
    isql.write(
        QStringLiteral("CREATE USER %1 PASSWORD '%2';\nGRANT CREATE DATABASE TO USER %1;\nCOMMIT;\nQUIT;\n")
            .arg(m_user, m_password)
            .toUtf8());
    // Closing the channel sends the text's end to isql, so it does not wait for more input.
    isql.closeWriteChannel();
    isql.waitForFinished(30000);
    const QByteArray err = isql.readAllStandardError();
    // The error text is searched as well, so that a rejected statement counts as a failure even
    // when isql itself exits with 0.
    if (isql.exitCode() != 0 || err.contains("Statement failed"))
        throw std::runtime_error(("creating the test user failed: " + err).toStdString());
}

void FirebirdServer::start()
{
    if (isRunning())
        return;
    m_port = freePort();
    m_password = randomPassword();
    prepareDirectory();
    createUser();
    launch();
}

void FirebirdServer::restart()
{
    // An empty m_dir means that no directory was ever prepared, so there is nothing to launch from
    // yet.
    if (m_dir.isEmpty()) {
        start();
        return;
    }
    stop();
    launch();
}

void FirebirdServer::launch()
{
    m_process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_dir);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_dir + QStringLiteral("/lock"));
    m_process->setProcessEnvironment(env);
    // With both channels merged, the readAll() below also returns what the server wrote to its
    // error output.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(kServerBinary, {});
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("the Firebird server cannot be started");
    // A started process may not be listening yet, so connecting is tried until it works. Each of
    // the 200 rounds waits up to 100 ms for the connection and then 50 ms, about 30 seconds at
    // most. The loop ends early if the process has exited.
    for (int i = 0; i < 200; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(100))
            return;
        if (m_process->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    // Read the output before stop(), which deletes the process object.
    const QByteArray output = m_process->readAll();
    stop();
    throw std::runtime_error(("the Firebird server did not start listening: " + output).toStdString());
}

void FirebirdServer::stop()
{
    if (!m_process)
        return;
    // Ask the server to end and give it 10 seconds before killing it.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    delete m_process;
    // The null pointer makes isRunning() false and a second stop() harmless, as when the
    // destructor follows an explicit stop.
    m_process = nullptr;
}

bool FirebirdServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString FirebirdServer::remotePath(const QString &databaseFile) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(databaseFile);
}

data::AttachParams FirebirdServer::params(const QString &databaseFile) const
{
    data::AttachParams p;
    p.database = remotePath(databaseFile);
    p.user = m_user;
    p.password = m_password;
    return p;
}

} // namespace testsupport
