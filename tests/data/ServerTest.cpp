// Two workstations on one private Firebird server: each sees what the other committed and nothing
// it has not committed; a wrong password is refused with the server's message.
#include "FirebirdServer.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

// Uses separate attachments to one shared server to see what passes between them. countRows()
// starts a new read-only transaction for each call, so a count reflects what is committed at that
// moment, while the writer's transaction on the other attachment stays open across the first
// count. The server is shared, but each test makes a database file of its own.
int countRows(Attachment &a)
{
    Transaction t(a, TransactionKind::ReadOnly);
    Statement s(t, QStringLiteral("SELECT COUNT(*) AS N FROM T"));
    s.open(t);
    EXPECT_TRUE(s.next());
    return int(s.integer(QStringLiteral("N")));
}

TEST(ServerTest, TwoWorkstationsSeeCommittedRowsOnly)
{
    auto &server = testsupport::FirebirdServer::shared();
    // Created through the server, so the test user owns it.
    const QString file = testsupport::newTestDirectory() + QStringLiteral("/shared.fdb");
    // The attachment that comes with creating the file is dropped at once; both workstations then
    // attach in the same way.
    Attachment::create(server.params(file)).detach();
    Attachment one = Attachment::open(server.params(file));
    Attachment two = Attachment::open(server.params(file));
    one.executeImmediate(
        QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));

    Transaction writing(one);
    Statement insert(writing, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)"));
    insert.bind(QStringLiteral("ID"), 1).bind(QStringLiteral("NAME"), QStringLiteral("分店一"));
    insert.execute(writing);
    EXPECT_EQ(countRows(two), 0) << "an uncommitted row was visible on the other workstation";
    // The commit is the only step between the count of 0 and the count of 1.
    writing.commit();
    EXPECT_EQ(countRows(two), 1);

    Transaction r(two, TransactionKind::ReadOnly);
    Statement s(r, QStringLiteral("SELECT NAME FROM T WHERE ID = :ID"));
    s.bind(QStringLiteral("ID"), 1);
    s.open(r);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(QStringLiteral("NAME")), QStringLiteral("分店一"));
}

TEST(ServerTest, WrongPasswordIsRefusedWithoutShowingIt)
{
    auto &server = testsupport::FirebirdServer::shared();
    const QString file = testsupport::newEmptyDatabase();
    AttachParams p = server.params(file);
    // Only the password differs from the server's own parameters, so the refusal tests nothing
    // else.
    p.password = QStringLiteral("not-the-password-4711");
    try {
        Attachment::open(p);
        FAIL() << "a wrong password was accepted";
    } catch (const FbError &e) {
        // Neither the password tried nor the real one may appear in the message, yet it must still
        // say that the password is the matter.
        EXPECT_FALSE(e.message().contains(p.password));
        EXPECT_FALSE(e.message().contains(server.password()));
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

} // namespace
