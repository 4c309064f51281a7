// The data layer's hold on the client library's objects and its kinds of error: every object has
// one owner that lets it go once, so failures repeated many times leave no statement or
// transaction behind on the server; a program's misuse of the layer is a UsageError, never taken
// for a database error; duplicate keys are known by both codes the engine gives for them.
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/ConnectionConfig.h"
#include "data/FbError.h"
#include "data/FbRef.h"
#include "data/Statement.h"
#include "data/StatementResult.h"
#include "data/Transaction.h"
#include "data/UsageError.h"
#include "data/WritingConnection.h"

#include <firebird/Interface.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace data;

namespace {

// How many references to a fresh client object are left after the steps run on a handle that
// took over one of two: 1 when the handle let its reference go exactly once.
TEST(FbRefTest, AHandleLetsItsObjectGoExactlyOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(fb::Ref<Firebird::IMetadataBuilder> &&)> steps;
    };
    const Case cases[] = {
        {"ends in scope", [](fb::Ref<Firebird::IMetadataBuilder> &&) {}},
        {"moved into another", [](fb::Ref<Firebird::IMetadataBuilder> &&h) {
             fb::Ref<Firebird::IMetadataBuilder> other(std::move(h));
             EXPECT_FALSE(h);
             EXPECT_TRUE(other);
         }},
        {"moved over an empty one and back", [](fb::Ref<Firebird::IMetadataBuilder> &&h) {
             fb::Ref<Firebird::IMetadataBuilder> other;
             other = std::move(h);
             h = std::move(other);
         }},
        {"moved onto itself", [](fb::Ref<Firebird::IMetadataBuilder> &&h) {
             fb::Ref<Firebird::IMetadataBuilder> &same = h;
             h = std::move(same);
             EXPECT_TRUE(h);
         }},
        {"reset", [](fb::Ref<Firebird::IMetadataBuilder> &&h) {
             h.reset();
             h.reset();
         }},
    };
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::CheckStatusWrapper status(master->getStatus());
    for (const Case &c : cases) {
        Firebird::IMetadataBuilder *builder = master->getMetadataBuilder(&status, 1);
        ASSERT_NE(builder, nullptr);
        builder->addRef(); // the test keeps a reference of its own
        {
            fb::Ref<Firebird::IMetadataBuilder> handle(builder);
            c.steps(std::move(handle));
        }
        EXPECT_EQ(builder->release(), 0) << c.name; // the test's own reference was the last
    }
    // A handle over an object that ended itself only forgets it.
    Firebird::IMetadataBuilder *builder = master->getMetadataBuilder(&status, 1);
    builder->addRef();
    {
        fb::Ref<Firebird::IMetadataBuilder> handle(builder);
        handle.ended();
        EXPECT_FALSE(handle);
    }
    EXPECT_EQ(builder->release(), 1);
    EXPECT_EQ(builder->release(), 0);
    status.dispose();
}

class OwnershipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::newEmptyDatabase();
        db.emplace(Attachment::open(testsupport::embeddedParams(path)));
        db->executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, "
                                            "CODE VARCHAR(10), NOTE BLOB SUB_TYPE TEXT)"));
        db->executeImmediate(QStringLiteral("CREATE UNIQUE INDEX UX_T_CODE ON T (CODE)"));
        Transaction t(*db);
        Statement(t, QStringLiteral("INSERT INTO T (ID, CODE, NOTE) VALUES (1, 'A', 'note')")).execute(t);
        t.commit();
    }

    // What this attachment holds on the server right now, seen from a transaction of its own.
    qint64 held(const char *table)
    {
        Transaction t(*db, TransactionKind::ReadOnly);
        Statement s(t, QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE MON$ATTACHMENT_ID = "
                                      "CURRENT_CONNECTION")
                           .arg(QLatin1String(table)));
        s.open(t);
        EXPECT_TRUE(s.next());
        return s.integer(QStringLiteral("N"));
    }

    QString path;
    std::optional<Attachment> db;
};

// Prepares, runs, cursors and transactions that fail, or that their owners leave unfinished, many
// times over: the server holds no more statements and transactions than before, and the
// attachment ends cleanly (a transaction left active would make its detach fail).
TEST_F(OwnershipTest, FailuresRepeatedManyTimesLeaveNothingBehind)
{
    const qint64 statementsBefore = held("MON$STATEMENTS");
    const qint64 transactionsBefore = held("MON$TRANSACTIONS");
    for (int i = 0; i < 200; ++i) {
        Transaction t(*db, i % 2 ? TransactionKind::ReadWrite : TransactionKind::ReadWriteNoWait);
        EXPECT_THROW(Statement(t, QStringLiteral("SELECT * FROM NO_SUCH_TABLE")), FbError);
        EXPECT_THROW(Statement(t, QStringLiteral("SELEKT 1 FROM RDB$DATABASE")), FbError);

        Statement insert(t, QStringLiteral("INSERT INTO T (ID, CODE) VALUES (:ID, :CODE)"));
        insert.bind(QStringLiteral("ID"), 1).bind(QStringLiteral("CODE"), QStringLiteral("B"));
        EXPECT_THROW(insert.execute(t), FbError);
        insert.bind(QStringLiteral("CODE"), QString(41, u'x'));
        EXPECT_THROW(insert.execute(t), FbError); // longer than its 40 bytes: refused before it is sent

        Statement cursor(t, QStringLiteral("SELECT ID, NOTE FROM T"));
        cursor.open(t);
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.text(QStringLiteral("NOTE")), QStringLiteral("note"));
        cursor.open(t); // run again while open: the first cursor is closed
        // the statement ends with its cursor still open, the transaction without commit
    }
    EXPECT_EQ(held("MON$STATEMENTS"), statementsBefore);
    EXPECT_EQ(held("MON$TRANSACTIONS"), transactionsBefore);
    EXPECT_NO_THROW(db->detach());
}

// A status check that throws while the layer holds a server object: a commit refused by the
// database (its commit trigger raises) and a cursor whose row fails to compute. Many times over,
// the refused transactions end at scope end without storing their rows, the failed cursors and
// their statements are let go, and the attachment ends cleanly.
TEST_F(OwnershipTest, AnErrorWhileAnObjectIsHeldStillLetsItGo)
{
    db->executeImmediate(QStringLiteral("CREATE EXCEPTION E_REFUSED 'commit refused'"));
    db->executeImmediate(QStringLiteral("CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                                        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REFUSE') = '1') THEN "
                                        "EXCEPTION E_REFUSED; END"));
    const qint64 statementsBefore = held("MON$STATEMENTS");
    const qint64 transactionsBefore = held("MON$TRANSACTIONS");
    for (int i = 0; i < 100; ++i) {
        Transaction t(*db, i % 2 ? TransactionKind::ReadWrite : TransactionKind::Snapshot);
        Statement insert(t, QStringLiteral("INSERT INTO T (ID, CODE) VALUES (:ID, :CODE)"));
        insert.bind(QStringLiteral("ID"), 100 + i).bind(QStringLiteral("CODE"), QStringLiteral("R%1").arg(i));
        insert.execute(t);
        Statement(t, QStringLiteral("EXECUTE BLOCK AS BEGIN "
                                    "RDB$SET_CONTEXT('USER_TRANSACTION', 'REFUSE', '1'); END"))
            .execute(t);
        try {
            t.commit();
            ADD_FAILURE() << "the commit trigger let the commit through";
        } catch (const FbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("commit refused"))) << e.what();
        }

        Transaction reading(*db, TransactionKind::ReadOnly);
        Statement failing(reading, QStringLiteral("SELECT 1 / (ID - 1) AS Q FROM T WHERE ID = 1"));
        EXPECT_THROW(
            {
                failing.open(reading);
                failing.next();
            },
            FbError);
    }
    EXPECT_EQ(held("MON$STATEMENTS"), statementsBefore);
    EXPECT_EQ(held("MON$TRANSACTIONS"), transactionsBefore);
    {
        Transaction t(*db, TransactionKind::ReadOnly);
        Statement stored(t, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID >= 100"));
        stored.open(t);
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.integer(QStringLiteral("N")), 0);
    }
    EXPECT_NO_THROW(db->detach());
}

// A transaction on an attachment that has ended is refused as misuse (it used to reach through
// the attachment's empty handle).
TEST_F(OwnershipTest, ATransactionOnAnEndedAttachmentIsRefused)
{
    db->detach();
    for (int i = 0; i < 100; ++i)
        EXPECT_THROW(Transaction{*db}, UsageError);
    EXPECT_THROW(db->executeImmediate(QStringLiteral("CREATE TABLE U (ID INTEGER)")), UsageError);
}

// Each way of misusing a statement, a result or the writing connection throws a UsageError that a
// handler of database errors does not catch; the layer stays usable afterwards.
TEST_F(OwnershipTest, MisuseIsAUsageErrorAndNoDatabaseError)
{
    Transaction t(*db);
    Statement s(t, QStringLiteral("SELECT ID, CODE FROM T WHERE ID = :ID"));
    s.bind(QStringLiteral("ID"), 1);
    const QString hostDir = testsupport::newTestDirectory();
    ConnectionConfig::write(hostDir, QStringLiteral("Lumeko"), path, QStringLiteral("SYSDBA"));
    WritingConnection writing(hostDir);
    std::optional<StatementResult> result;

    struct Case
    {
        const char *name;
        std::function<void()> misuse;
        const char *says;
    };
    const Case cases[] = {
        {"value before the first row", [&] { s.open(t); s.value(0); }, "No current row"},
        {"value after the last row",
         [&] {
             s.open(t);
             ASSERT_TRUE(s.next());
             ASSERT_FALSE(s.next());
             s.text(QStringLiteral("CODE"));
         },
         "No current row"},
        {"column not found",
         [&] {
             s.open(t);
             ASSERT_TRUE(s.next());
             s.number(QStringLiteral("NO_SUCH_COLUMN"));
         },
         "Column not found: NO_SUCH_COLUMN"},
        {"column index out of range",
         [&] {
             s.open(t);
             ASSERT_TRUE(s.next());
             s.value(2);
         },
         "out of range"},
        {"parameter not found", [&] { s.bind(QStringLiteral("CODE"), 1); }, ":CODE"},
        {"result read after its statement ran again",
         [&] {
             s.open(t);
             result.emplace(s);
             s.open(t);
             result->next();
         },
         "run again"},
        {"writing transaction used before it starts", [&] { writing.transaction(); }, "No transaction"},
        {"writing connection committed with no transaction", [&] { writing.commit(); }, "No transaction"},
        {"writing attachment asked for while closed", [&] { writing.attachment(); }, "not open"},
        {"writing transaction started twice",
         [&] {
             writing.startTransaction();
             writing.startTransaction();
         },
         "already active"},
    };
    for (const Case &c : cases) {
        try {
            c.misuse();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FbError &e) {
            ADD_FAILURE() << c.name << ": taken for a database error: " << e.what();
        } catch (const UsageError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << c.name << ": " << e.what();
        }
        result.reset();
    }
    writing.rollback();
    s.open(t);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(QStringLiteral("CODE")), QStringLiteral("A"));
}

// A second row with the key of another is a duplicate key whether a primary key constraint or a
// unique index refuses it; an update conflict or a missing table is none.
TEST_F(OwnershipTest, DuplicateKeysAreKnownByBothCodes)
{
    Transaction t(*db);
    Statement insert(t, QStringLiteral("INSERT INTO T (ID, CODE) VALUES (:ID, :CODE)"));
    const struct
    {
        int id;
        const char *code;
        const char *refusedBy;
    } cases[] = {{1, "B", "PRIMARY"}, {2, "A", "UX_T_CODE"}};
    for (const auto &c : cases) {
        insert.bind(QStringLiteral("ID"), c.id).bind(QStringLiteral("CODE"), QLatin1String(c.code));
        try {
            insert.execute(t);
            ADD_FAILURE() << c.refusedBy << ": the second row was stored";
        } catch (const FbError &e) {
            EXPECT_TRUE(e.isDuplicateKey()) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusedBy))) << e.what();
            EXPECT_FALSE(e.isUpdateConflict());
        }
    }
    try {
        Statement(t, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        ADD_FAILURE() << "prepared on a missing table";
    } catch (const FbError &e) {
        EXPECT_FALSE(e.isDuplicateKey());
    }
}

} // namespace
