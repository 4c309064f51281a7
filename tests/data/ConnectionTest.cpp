// The named connection: settings read from the connections file each time a connection opens,
// the password from the environment or an owner-only file and never shown, the browsing
// connection kept open, the writing connection open only while used.
#include "FirebirdServer.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/BrowsingConnection.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/UsageError.h"
#include "data/WritingConnection.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace data;

namespace {

// Truncate lets a test write the same path again with other contents. A failed open ends only this
// function, since ASSERT_TRUE returns from the function it stands in; the calling test goes on.
void writeFile(const QString &path, const QByteArray &text, QFile::Permissions perms)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // The permissions are set after the write and replace the file's mode whole, so the result
    // depends neither on the process's umask nor on the mode an earlier pass left.
    QFile::setPermissions(path, perms);
}

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Each test starts with its own hostDir value and no password in the environment. The tests put
// the connections file and password files in that directory and hand its path to the configuration
// and connection classes.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostDir = testsupport::newTestDirectory();
        // The environment password wins over a password file, so one inherited from the shell
        // would hide what the file tests check. TearDown clears it again because qputenv lasts for
        // the whole process.
        qunsetenv("LUMEKO_PASSWORD");
    }
    void TearDown() override { qunsetenv("LUMEKO_PASSWORD"); }
    QString hostDir;
};

TEST_F(ConnectionTest, PasswordComesFromAnOwnerOnlyFileOrTheEnvironment)
{
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), QStringLiteral("127.0.0.1/3050:/srv/x.fdb"),
                            QStringLiteral("CLERK"), QStringLiteral("lumeko.pass"));
    // The password file is named without a directory in the settings and is found beside the
    // connections file. Its line end is not part of the password, as the comparison below shows.
    writeFile(QDir(hostDir).filePath(QStringLiteral("lumeko.pass")), "s3cret-from-file\n", kOwnerOnly);
    ConnectionConfig c = ConnectionConfig::read(hostDir);
    EXPECT_EQ(c.params.database, QStringLiteral("127.0.0.1/3050:/srv/x.fdb"));
    EXPECT_EQ(c.params.user, QStringLiteral("CLERK"));
    EXPECT_EQ(c.params.password, QStringLiteral("s3cret-from-file"));

    // The password file is still in place, so this read shows that the environment comes first and
    // that the value is looked up on each read.
    qputenv("LUMEKO_PASSWORD", "s3cret-from-env");
    EXPECT_EQ(ConnectionConfig::read(hostDir).params.password, QStringLiteral("s3cret-from-env"));
}

// Each row must be refused with a ConfigError that gives the reason and does not repeat the
// password.
TEST_F(ConnectionTest, RefusesPasswordsThatOthersCouldRead)
{
    struct Case
    {
        const char *name;
        QByteArray fileText;
        QFile::Permissions passwordPerms;
        const char *expected;
    };
    // The second row leaves the group out, so reading by others alone is enough for refusal. The
    // last row has a Database entry, but under another section, where it does not count.
    const Case cases[] = {
        {"password file readable by group and others", "[Lumeko]\nDatabase=/x.fdb\nPasswordFile=p.pass\n",
         kOwnerOnly | QFile::ReadGroup | QFile::ReadOther, "owner only"},
        {"password file readable by others", "[Lumeko]\nDatabase=/x.fdb\nPasswordFile=p.pass\n",
         kOwnerOnly | QFile::ReadOther, "owner only"},
        {"password written in the connections file", "[Lumeko]\nDatabase=/x.fdb\nPassword=hunter2-clear\n",
         kOwnerOnly, "in the clear"},
        {"missing section", "[Other]\nDatabase=/x.fdb\n", kOwnerOnly, "no Database entry"},
    };
    for (const Case &c : cases) {
        // The connections file is owner-only in every row, so its own mode cannot be what causes a
        // refusal.
        writeFile(QDir(hostDir).filePath(QStringLiteral("connections.ini")), c.fileText, kOwnerOnly);
        writeFile(QDir(hostDir).filePath(QStringLiteral("p.pass")), "hunter2-file\n", c.passwordPerms);
        try {
            ConnectionConfig::read(hostDir);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ConfigError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected)))
                << c.name << ": " << e.message().toStdString();
            // Both test passwords, hunter2-clear and hunter2-file, begin with this text, so one
            // check covers them.
            EXPECT_FALSE(e.message().contains(QStringLiteral("hunter2")))
                << c.name << ": the password was shown";
        }
    }
    // With no connections file at all the result is the same kind of error, not a set of defaults.
    QFile::remove(QDir(hostDir).filePath(QStringLiteral("connections.ini")));
    EXPECT_THROW(ConnectionConfig::read(hostDir), ConfigError);
}

// The module holds no connection values of its own: a server database reached under no User named
// in the file is refused, naming the file and the key, never opened as some built-in user. An
// embedded file needs none.
TEST_F(ConnectionTest, AServerConnectionWithoutAUserIsRefusedNamingTheFileAndTheKey)
{
    const QString path = QDir(hostDir).filePath(QStringLiteral("connections.ini"));
    // The three ways of naming a server tried here are host with port, host alone and an inet URL.
    for (const QByteArray database : {QByteArray("127.0.0.1/3050:/srv/x.fdb"), QByteArray("store:/srv/x.fdb"),
                                      QByteArray("inet://store/srv/x.fdb")}) {
        SCOPED_TRACE(database.toStdString());
        // The User key is present but empty, which must count as no user.
        writeFile(path, "[Lumeko]\nDatabase=" + database + "\nUser=\n", kOwnerOnly);
        try {
            const ConnectionConfig c = ConnectionConfig::read(hostDir);
            ADD_FAILURE() << "accepted as user " << c.params.user.toStdString();
        } catch (const ConfigError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("User"))) << e.message().toStdString();
        }
    }
    const QString db = testsupport::newEmptyDatabase();
    // Here the User key is left out altogether. The path names a local file, so opening must
    // succeed without it.
    writeFile(path, "[Lumeko]\nDatabase=" + db.toUtf8() + "\n", kOwnerOnly);
    BrowsingConnection browsing(hostDir);
    EXPECT_NO_THROW(browsing.open());
}

TEST_F(ConnectionTest, SettingsAreReadAgainEachTimeAConnectionOpens)
{
    const QString first = testsupport::newEmptyDatabase(QStringLiteral("first"));
    const QString second = testsupport::newEmptyDatabase(QStringLiteral("second"));
    // Both databases get the same table with a different row, so the text read back tells which
    // one a connection reached. The attachment ends with each pass, before the browsing connection
    // opens.
    for (const QString &db : {first, second}) {
        Attachment a = Attachment::open(testsupport::embeddedParams(db));
        a.executeImmediate(QStringLiteral("CREATE TABLE WHICH (NAME VARCHAR(10))"));
        a.executeImmediate(
            QStringLiteral("INSERT INTO WHICH VALUES ('%1')").arg(db == first ? "first" : "second"));
    }
    // The helper returns a value, so it uses EXPECT_TRUE; ASSERT_TRUE works only in functions
    // returning void.
    auto which = [](BrowsingConnection &c) {
        auto s = c.prepare(QStringLiteral("SELECT NAME FROM WHICH"));
        s->open(c.readTransaction());
        EXPECT_TRUE(s->next());
        return s->text(QStringLiteral("NAME"));
    };
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), first, QStringLiteral("SYSDBA"));
    BrowsingConnection browsing(hostDir);
    browsing.open();
    EXPECT_EQ(which(browsing), QStringLiteral("first"));
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), second, QStringLiteral("SYSDBA"));
    EXPECT_EQ(which(browsing), QStringLiteral("first")) << "an open connection must stay where it is";
    // Rewriting the file changes nothing by itself. Only this close and open make the connection
    // read the settings again and move to the second database.
    browsing.close();
    browsing.open();
    EXPECT_EQ(which(browsing), QStringLiteral("second"));
}

TEST_F(ConnectionTest, WritingConnectionIsOpenOnlyWhileUsedAndBrowsingSeesItsCommits)
{
    const QString db = testsupport::newEmptyDatabase();
    Attachment(Attachment::open(testsupport::embeddedParams(db)))
        .executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), db, QStringLiteral("SYSDBA"));
    BrowsingConnection browsing(hostDir);
    WritingConnection writing(hostDir);
    EXPECT_FALSE(writing.isOpen());
    // This test never calls open() on the browsing connection, so the first prepare has to bring
    // it up.
    auto countRows = [&] {
        auto s = browsing.prepare(QStringLiteral("SELECT COUNT(*) AS N FROM T"));
        s->open(browsing.readTransaction());
        EXPECT_TRUE(s->next());
        return s->integer(QStringLiteral("N"));
    };
    EXPECT_EQ(countRows(), 0);
    {
        // The lease holds the writing connection open; leaving this block ends the lease and
        // closes the connection.
        auto lease = writing.use();
        EXPECT_TRUE(writing.isOpen());
        writing.startTransaction(1);
        EXPECT_TRUE(writing.inTransaction());
        EXPECT_EQ(writing.transactionId(), 1);
        writing.prepare(QStringLiteral("INSERT INTO T VALUES (1)"))->execute(writing.transaction());
        // The insert is not committed yet, so the browsing connection must still count 0.
        EXPECT_EQ(countRows(), 0);
        writing.commit();
        EXPECT_FALSE(writing.inTransaction());
        EXPECT_EQ(countRows(), 1) << "the kept browsing transaction must see new commits";
        // The same id may be used again once the commit has ended the first transaction. This
        // insert is rolled back, so the count after the block stays at 1.
        writing.startTransaction(1);
        writing.prepare(QStringLiteral("INSERT INTO T VALUES (2)"))->execute(writing.transaction());
        writing.rollback();
    }
    EXPECT_FALSE(writing.isOpen());
    EXPECT_EQ(countRows(), 1);
    // Committing with no transaction is a mistake of the caller and is reported as UsageError, not
    // as a database error.
    EXPECT_THROW(writing.commit(), UsageError);
}

TEST_F(ConnectionTest, ServerConnectionWithPasswordFile)
{
    auto &server = testsupport::FirebirdServer::shared();
    const QString file = testsupport::newTestDirectory() + QStringLiteral("/store.fdb");
    // The database is created and detached first, so the browsing connection below reaches it
    // through the settings and password file alone.
    Attachment::create(server.params(file)).detach();
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), server.remotePath(file), server.user(),
                            QStringLiteral("lumeko.pass"));
    writeFile(QDir(hostDir).filePath(QStringLiteral("lumeko.pass")), server.password().toUtf8() + "\n",
              kOwnerOnly);
    BrowsingConnection browsing(hostDir);
    browsing.open();
    // RDB$DATABASE holds one row, and CURRENT_USER is the name the server accepted at login, so
    // this checks the user that really connected. The result is trimmed so that padding does not
    // matter.
    auto s = browsing.prepare(QStringLiteral("SELECT CURRENT_USER AS WHO FROM RDB$DATABASE"));
    s->open(browsing.readTransaction());
    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->text(QStringLiteral("WHO")).trimmed(), server.user());
}

} // namespace
