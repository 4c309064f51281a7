// The Firebird layer on a real embedded database: parameters, text, NULLs, errors, transactions,
// lock waits and update conflicts between two writing connections.
#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/UsageError.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace data;

namespace {

// Each test gets an attachment to a database holding one table, T, whose columns cover the kinds
// read back below. ID is the only column that must be given, so tests can insert a row with
// nothing else and get NULLs.
class DataLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::newEmptyDatabase();
        db = std::make_unique<Attachment>(Attachment::open(testsupport::embeddedParams(path)));
        db->executeImmediate(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), QTY DOUBLE PRECISION, "
            "PRICE NUMERIC(8,2), FLAG BOOLEAN, CODE CHAR(4))"));
    }

    // A separate attachment to the same file plays the second workstation in the lock tests.
    Attachment second() { return Attachment::open(testsupport::embeddedParams(path)); }

    // Counts in a read-only transaction of its own, so work that a test has not committed is left
    // out, even on the same attachment. The condition is pasted into the SQL as it stands, so
    // quotes in it must already be doubled. The transaction ends when the function returns.
    int count(Attachment &a, const QString &where = QStringLiteral("1=1"))
    {
        Transaction t(a, TransactionKind::ReadOnly);
        Statement s(t, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ") + where);
        s.open(t);
        EXPECT_TRUE(s.next());
        return int(s.integer(QStringLiteral("n")));
    }

    QString path;
    std::unique_ptr<Attachment> db;
};

TEST_F(DataLayerTest, BindsByNameAndReadsColumnsByNameWithoutRegardToCase)
{
    Transaction t(*db);
    // The markers are written in mixed case and bound below in other cases; :Name, for example, is
    // filled by binding NAME.
    Statement insert(t, QStringLiteral("INSERT INTO T (ID, NAME, QTY, PRICE, FLAG, CODE) "
                                       "VALUES (:ID, :Name, :qty, :price, :flag, :code)"));
    insert.bind(QStringLiteral("id"), 1)
        .bind(QStringLiteral("NAME"), QStringLiteral("寄賣退貨"))
        .bind(QStringLiteral("qty"), 2.5)
        .bind(QStringLiteral("price"), 12.34)
        .bind(QStringLiteral("flag"), true)
        .bind(QStringLiteral("code"), QStringLiteral("AB"));
    insert.execute(t);
    // The same prepared statement runs again with other values.
    insert.clearBindings();
    insert.bind(QStringLiteral("id"), 2);
    insert.execute(t);
    t.commit();

    Transaction r(*db, TransactionKind::ReadOnly);
    // The markers :ID and :id are one parameter, listed once in upper case, and a single bind
    // fills both places.
    Statement select(r, QStringLiteral("SELECT * FROM T WHERE ID = :ID OR ID = :id ORDER BY ID"));
    EXPECT_EQ(select.parameterNames(), QStringList{QStringLiteral("ID")});
    select.bind(QStringLiteral("id"), 1);
    select.open(r);
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.text(QStringLiteral("name")), QStringLiteral("寄賣退貨"));
    EXPECT_DOUBLE_EQ(select.number(QStringLiteral("Qty")), 2.5);
    EXPECT_DOUBLE_EQ(select.number(QStringLiteral("PRICE")), 12.34);
    EXPECT_TRUE(select.value(QStringLiteral("flag")).toBool());
    // Character values come back untrimmed.
    EXPECT_EQ(select.text(QStringLiteral("CODE")), QStringLiteral("AB  "));
    EXPECT_FALSE(select.next());

    // The same statement is bound and opened again after its first result was read to the end,
    // without being prepared anew.
    select.bind(QStringLiteral("id"), 2);
    select.open(r);
    ASSERT_TRUE(select.next());
    // A NULL reads as empty text, 0.0 or 0 depending on the accessor, so only isNull can tell it
    // from a stored empty or zero value.
    EXPECT_TRUE(select.isNull(QStringLiteral("NAME")));
    EXPECT_EQ(select.text(QStringLiteral("NAME")), QString());
    EXPECT_EQ(select.number(QStringLiteral("QTY")), 0.0);
    EXPECT_EQ(select.integer(QStringLiteral("PRICE")), 0);

    const auto &cols = select.columns();
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[1].name, QStringLiteral("NAME"));
    EXPECT_EQ(cols[1].type, ColumnType::Text);
    // The width counts characters, not bytes: VARCHAR(10) gives 10, although the parameter for
    // such a column takes up to 40 bytes.
    EXPECT_EQ(cols[1].width, 10);
    EXPECT_EQ(cols[0].type, ColumnType::Integer);
    // PRICE is NUMERIC(8,2) and is reported as Double, not as Integer, although only its scale
    // sets it apart from a whole number.
    EXPECT_EQ(cols[3].type, ColumnType::Double);
}

TEST_F(DataLayerTest, ParameterMarkersInsideQuotesAndCommentsAreText)
{
    // Only :A and :b_2 stand outside quotes and comments, so only they become question marks, and
    // their names are listed in upper case in marker order. The line break ends the first comment;
    // without it the rest of the text would belong to that comment and :A would not be found.
    const NamedParameters p = NamedParameters::parse(
        QStringLiteral("SELECT ':NOT' , \"A:B\" FROM T -- :NOR\n WHERE X = :A /* :NEITHER */ AND Y=:b_2"));
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("A"), QStringLiteral("B_2")}));
    EXPECT_EQ(p.sql,
              QStringLiteral("SELECT ':NOT' , \"A:B\" FROM T -- :NOR\n WHERE X = ? /* :NEITHER */ AND Y=?"));
}

TEST_F(DataLayerTest, ValueWithQuotesCannotChangeTheStatement)
{
    Transaction t(*db);
    Statement insert(t, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (1, :NAME)"));
    // This text has 22 characters, too many for the column but within the 40 bytes its parameter
    // takes, so the column's own length is what refuses it.
    insert.bind(QStringLiteral("NAME"), QStringLiteral("x'); DELETE FROM T; --"));
    EXPECT_THROW(insert.execute(t), FbError); // too long for VARCHAR(10): refused, nothing run
    // The failed insert did not end the transaction, which goes on to take and commit a second
    // row.
    Statement ok(t, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (2, :NAME)"));
    // At eight characters this value fits, so its quotes really reach the table and must be stored
    // unchanged.
    ok.bind(QStringLiteral("NAME"), QStringLiteral("a' OR '1"));
    ok.execute(t);
    t.commit();
    // The count runs in a new transaction and so needs the commit above. Doubled quotes in the
    // literal stand for single ones, so it matches exactly the text that was bound.
    EXPECT_EQ(count(*db, QStringLiteral("NAME = 'a'' OR ''1'")), 1);
}

TEST_F(DataLayerTest, FailingStatementCarriesFirebirdsMessage)
{
    Transaction t(*db);
    try {
        // The statement is prepared in the constructor, so a missing table shows up here, before
        // any execute or open.
        Statement s(t, QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL() << "prepared a statement on a missing table";
    } catch (const FbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
        // Firebird gives SQL code -204 for an unknown table. The conflict flag must stay off,
        // since callers use it to tell a lock conflict from other failures.
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_FALSE(e.isUpdateConflict());
    }
    Statement s(t, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    // An unknown parameter name is a caller's mistake and is refused by bind itself, with
    // UsageError instead of FbError.
    EXPECT_THROW(s.bind(QStringLiteral("NOPE"), 1), UsageError);
    s.bind(QStringLiteral("ID"), 1);
    s.execute(t);
    try {
        // The binding is still in place, so this sends ID 1 a second time and breaks the primary
        // key.
        s.execute(t);
        FAIL() << "a duplicate primary key was accepted";
    } catch (const FbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY"))) << e.message().toStdString();
    }
}

TEST_F(DataLayerTest, TextBig5CannotHoldIsRefusedByTheServer)
{
    Transaction t(*db);
    Statement s(t, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (1, :NAME)"));
    // This simplified character has no place in Big5. It is a single character, so length cannot
    // be the reason for the refusal.
    s.bind(QStringLiteral("NAME"), QStringLiteral("们"));
    try {
        s.execute(t);
        FAIL() << "a character outside Big5 reached the table";
    } catch (const FbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("transliterate"))) << e.message().toStdString();
    }
}

TEST_F(DataLayerTest, RolledBackOrAbandonedTransactionLeavesNoRow)
{
    {
        Transaction t(*db);
        Statement s(t, QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        s.execute(t);
        t.rollback();
        // The rollback has already ended the transaction, so its destructor finds nothing left to
        // undo when the block closes.
        EXPECT_FALSE(t.isActive());
    }
    {
        Transaction t(*db);
        Statement s(t, QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        s.execute(t);
        // leaves scope without commit
    }
    // Rows 1 and 2 must both be missing: the first was rolled back by a call, the second by the
    // transaction's destructor.
    EXPECT_EQ(count(*db), 0);
    {
        // The same steps with a commit leave one row, which shows that the zero above came from
        // the rollbacks and not from inserts that never worked.
        Transaction t(*db);
        Statement s(t, QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
        s.execute(t);
        t.commit();
    }
    EXPECT_EQ(count(*db), 1);
}

TEST_F(DataLayerTest, UpdateReturningGivesTheNewValue)
{
    // No transaction is passed and no commit follows, yet the update below finds the row:
    // executeImmediate commits its own work.
    db->executeImmediate(QStringLiteral("INSERT INTO T (ID, QTY) VALUES (1, 7)"));
    Transaction t(*db);
    Statement s(t, QStringLiteral("UPDATE T SET QTY = QTY + 1 WHERE ID = :ID RETURNING QTY"));
    s.bind(QStringLiteral("ID"), 1);
    // With RETURNING, execute answers true when a row came back, and the values are read straight
    // from the statement without calling next. Here 7 + 1 gives 8.
    ASSERT_TRUE(s.execute(t));
    EXPECT_EQ(s.number(QStringLiteral("QTY")), 8.0);
    t.commit();
}

// A second workstation's update of a row the first has changed waits for the first; when the
// first commits, the second gets an update conflict it can tell from any other failure.
TEST_F(DataLayerTest, SecondWriterWaitsAndThenGetsAnUpdateConflict)
{
    db->executeImmediate(QStringLiteral("INSERT INTO T (ID, QTY) VALUES (1, 1)"));
    // The attachment is opened before the thread starts, so the worker only has to begin its
    // transaction and update.
    Attachment other = second();

    Transaction first(*db);
    Statement u1(first, QStringLiteral("UPDATE T SET QTY = QTY + 1 WHERE ID = 1"));
    u1.execute(first);

    // Both flags are atomic because the worker sets them while this thread may read them. The
    // message is a plain string and is read only after join.
    std::atomic<bool> finished{false};
    std::atomic<bool> conflict{false};
    std::string otherError;
    std::thread worker([&] {
        // The error has to be caught inside the thread, since an exception leaving a std::thread
        // ends the process.
        try {
            Transaction t(other);
            Statement u2(t, QStringLiteral("UPDATE T SET QTY = QTY + 10 WHERE ID = 1"));
            u2.execute(t);
            t.commit();
        } catch (const FbError &e) {
            conflict = e.isUpdateConflict();
            otherError = e.message().toStdString();
        }
        // Set after success and failure alike, so a true value before the first commit means the
        // update did not wait.
        finished = true;
    });
    // The pause gives the worker time to begin its transaction and reach the locked row. A
    // transaction begun only after the commit would see the new row and meet no conflict.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(finished) << "the second writer did not wait for the lock";
    // The commit must come before join: the worker is waiting for the lock this transaction holds,
    // and joining first would leave each waiting for the other.
    first.commit();
    worker.join();
    EXPECT_TRUE(conflict) << otherError;

    Transaction r(*db, TransactionKind::ReadOnly);
    Statement s(r, QStringLiteral("SELECT QTY FROM T WHERE ID = 1"));
    s.open(r);
    ASSERT_TRUE(s.next());
    // Only the first update counts: 1 + 1 is 2. A result of 12 would mean that the second had been
    // applied as well.
    EXPECT_EQ(s.number(QStringLiteral("QTY")), 2.0);
}

TEST_F(DataLayerTest, SecondWriterProceedsWhenTheFirstRollsBack)
{
    db->executeImmediate(QStringLiteral("INSERT INTO T (ID, QTY) VALUES (1, 1)"));
    Attachment other = second();
    Transaction first(*db);
    Statement u1(first, QStringLiteral("UPDATE T SET QTY = 100 WHERE ID = 1"));
    u1.execute(first);
    std::atomic<bool> ok{false};
    std::thread worker([&] {
        Transaction t(other);
        Statement u2(t, QStringLiteral("UPDATE T SET QTY = QTY + 10 WHERE ID = 1"));
        u2.execute(t);
        t.commit();
        ok = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The rollback releases the row and restores QTY to 1, so the waiting update gives 1 + 10 =
    // 11. Had it built on the abandoned 100, the result would be 110.
    first.rollback();
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(count(*db, QStringLiteral("QTY = 11")), 1);
}

} // namespace

namespace {

// Statements, cursors and transactions may outlive the attachment they were made on (a data set
// that keeps its result, a connection closed by its owner); ending them afterwards is harmless.
TEST(DataLayerLifetimeTest, StatementsAndTransactionsMayOutliveTheirAttachment)
{
    const QString path = testsupport::newEmptyDatabase();
    // These are declared outside the inner block so that they live on after the attachment, and
    // held by pointer or optional so that the test can end each at a chosen moment.
    std::unique_ptr<Statement> statement;
    std::unique_ptr<Statement> openCursor;
    std::optional<Transaction> transaction;
    {
        Attachment db = Attachment::open(testsupport::embeddedParams(path));
        transaction.emplace(db, TransactionKind::ReadOnly);
        statement =
            std::make_unique<Statement>(*transaction, QStringLiteral("SELECT 1 AS ONE FROM RDB$DATABASE"));
        openCursor =
            std::make_unique<Statement>(*transaction, QStringLiteral("SELECT 2 AS TWO FROM RDB$DATABASE"));
        // One statement has an open cursor and the other is only prepared, so both states are
        // carried past the rollback and the detach.
        openCursor->open(*transaction);
        ASSERT_TRUE(openCursor->next());
        transaction->rollback();
        db.detach();
    }
    // The statements go before the transaction they were made on, all of them after the attachment
    // is gone.
    openCursor.reset();
    statement.reset();
    transaction.reset();
    // The database is still usable afterwards.
    Attachment again = Attachment::open(testsupport::embeddedParams(path));
    Transaction t(again, TransactionKind::ReadOnly);
    Statement s(t, QStringLiteral("SELECT 1 AS ONE FROM RDB$DATABASE"));
    s.open(t);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.integer(QStringLiteral("ONE")), 1);
}

} // namespace

namespace {

// One prepared statement run with values of changing kinds and lengths keeps every value intact.
TEST(DataLayerReuseTest, ValuesOfChangingKindsAndLengthsRunOnOneStatement)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::newEmptyDatabase()));
    db.executeImmediate(
        QStringLiteral("CREATE TABLE R (ID INTEGER, NAME VARCHAR(10), QTY DOUBLE PRECISION)"));
    // The first name fills the column with ten Chinese characters. A single letter, a NULL, an
    // empty text and ten digits follow, so leftovers of a longer value would show in a shorter
    // one.
    const QVariant names[] = {QStringLiteral("寄賣退貨作業一二三四"), QStringLiteral("a"), QVariant(),
                              QString(), QStringLiteral("0123456789")};
    // The quantity changes from double to int, NULL, text and long long; the text 4.25 must arrive
    // as the number 4.25.
    const QVariant quantities[] = {1.5, 2, QVariant(), QStringLiteral("4.25"), 5LL};
    Transaction t(db);
    Statement insert(t, QStringLiteral("INSERT INTO R (ID, NAME, QTY) VALUES (:ID, :NAME, :QTY)"));
    for (int i = 0; i < 5; ++i) {
        insert.bind(QStringLiteral("ID"), i)
            .bind(QStringLiteral("NAME"), names[i])
            .bind(QStringLiteral("QTY"), quantities[i]);
        insert.execute(t);
    }
    // ID and QTY keep their values from the last pass. Eleven characters are one too many for the
    // column, though well under the 40 bytes of the parameter.
    insert.bind(QStringLiteral("NAME"), QStringLiteral("01234567890"));
    EXPECT_THROW(insert.execute(t), FbError) << "a text longer than its column was accepted";
    // The refused insert does not spoil the transaction; the five rows before it are still
    // committed.
    t.commit();

    Transaction r(db, TransactionKind::ReadOnly);
    Statement select(r, QStringLiteral("SELECT NAME, QTY FROM R ORDER BY ID"));
    select.open(r);
    // The third quantity was NULL and reads back as 0.
    const double expectedQty[] = {1.5, 2, 0, 4.25, 5};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(select.next()) << i;
        // For both the NULL and the empty name toString gives an empty text, so this comparison
        // does not tell the two apart.
        EXPECT_EQ(select.text(QStringLiteral("NAME")), names[i].toString()) << i;
        EXPECT_DOUBLE_EQ(select.number(QStringLiteral("QTY")), expectedQty[i]) << i;
    }
}

} // namespace

namespace {

// A text longer than its parameter takes is refused whole, naming the parameter and the limit,
// before the engine sees it: a search pattern of 65,535 characters and more is not sent as its
// first byte, and a long text is not cut into a column. Nothing is written or matched.
TEST(DataLayerLongTextTest, TextsLongerThanTheirParameterAreRefusedNotCut)
{
    Attachment db = Attachment::open(testsupport::embeddedParams(testsupport::newEmptyDatabase()));
    db.executeImmediate(QStringLiteral("CREATE TABLE L (ID INTEGER, NAME VARCHAR(10), NOTE VARCHAR(8000))"));
    {
        Transaction t(db);
        Statement insert(t, QStringLiteral("INSERT INTO L (ID, NAME) VALUES (:ID, :NAME)"));
        for (int i = 0; i < 3; ++i)
            insert.bind(QStringLiteral("ID"), i)
                .bind(QStringLiteral("NAME"), QStringLiteral("row%1").arg(i))
                .execute(t);
        t.commit();
    }
    // The limits are bytes, four for each declared character: 8191 gives 32764 and 10 gives 40. A
    // text without a declared width is held to 32765. With its two wildcards the first pattern has
    // 65,537 characters, a length that would shrink to 1 if kept in 16 bits.
    const struct
    {
        const char *name;
        QString sql;
        QString parameter;
        QString text;
        const char *limit;
    } cases[] = {
        {"a contains pattern of 65,535 characters",
         QStringLiteral("SELECT ID FROM L WHERE NAME LIKE CAST(:PATTERN AS VARCHAR(8191))"),
         QStringLiteral("PATTERN"), u'%' + QString(65535, u'x') + u'%', "32764"},
        {"a pattern of 65,535 characters without wildcards",
         QStringLiteral("SELECT ID FROM L WHERE NAME LIKE CAST(:PATTERN AS VARCHAR(8191))"),
         QStringLiteral("PATTERN"), QString(65535, u'x'), "32764"},
        {"a pattern of 40,000 characters",
         QStringLiteral("SELECT ID FROM L WHERE NAME LIKE CAST(:PATTERN AS VARCHAR(8191))"),
         QStringLiteral("PATTERN"), u'%' + QString(40000, u'x') + u'%', "32764"},
        {"40,000 characters compared with a column of 10",
         QStringLiteral("SELECT ID FROM L WHERE NAME = :NAME"), QStringLiteral("NAME"), QString(40000, u'x'),
         "40"},
        {"65,535 characters of a text without a declared width",
         QStringLiteral("SELECT ID FROM L WHERE CHAR_LENGTH(CAST(:T AS BLOB SUB_TYPE TEXT)) > 0"),
         QStringLiteral("T"), QString(65535, u'的'), "32765"},
    };
    for (const auto &c : cases) {
        Transaction t(db, TransactionKind::ReadOnly);
        Statement select(t, c.sql);
        // The bind stands outside the try block, so it must accept a text of any length; the
        // refusal is expected from open.
        select.bind(c.parameter, c.text);
        try {
            select.open(t);
            int rows = 0;
            // Reading to the end lets the failure message say how many rows a text that got
            // through had matched.
            while (select.next())
                ++rows;
            ADD_FAILURE() << c.name << ": sent, " << rows << " rows";
        } catch (const FbError &e) {
            EXPECT_TRUE(e.message().contains(u':' + c.parameter))
                << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.limit)))
                << c.name << ": " << e.message().toStdString();
        }
    }

    // The same limits apply to writing: 10 characters give 40 bytes and 8000 give 32000.
    const struct
    {
        const char *name;
        QString column;
        QString text;
        const char *limit;
    } writes[] = {
        {"40,000 characters into VARCHAR(10)", QStringLiteral("NAME"), QString(40000, u'寄'), "40"},
        {"65,535 characters into VARCHAR(10)", QStringLiteral("NAME"), QString(65535, u'a'), "40"},
        {"40,000 characters into VARCHAR(8000)", QStringLiteral("NOTE"), QString(40000, u'a'), "32000"},
        {"65,535 characters into VARCHAR(8000)", QStringLiteral("NOTE"), QString(65535, u'a'), "32000"},
    };
    for (const auto &w : writes) {
        Transaction t(db);
        // The placeholder is replaced in both places, so column and parameter share a name; for
        // NAME the values become (9, :NAME).
        Statement insert(t, QStringLiteral("INSERT INTO L (ID, %1) VALUES (9, :%1)").arg(w.column));
        insert.bind(w.column, w.text);
        try {
            insert.execute(t);
            ADD_FAILURE() << w.name << ": written";
        } catch (const FbError &e) {
            EXPECT_TRUE(e.message().contains(u':' + w.column)) << w.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(w.limit)))
                << w.name << ": " << e.message().toStdString();
        }
        // Committing after the refusal makes sure that a row written by mistake would show in the
        // count below instead of vanishing with the transaction.
        t.commit();
    }
    Transaction r(db, TransactionKind::ReadOnly);
    Statement count(r, QStringLiteral("SELECT COUNT(*) AS N FROM L"));
    count.open(r);
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer(QStringLiteral("N")), 3) << "a refused text was written";

    // A text that fits still runs, up to the whole width.
    Statement fits(r, QStringLiteral("SELECT ID FROM L WHERE NAME LIKE CAST(:PATTERN AS VARCHAR(8191))"));
    // The pattern is exactly as long as the cast allows. A run of percent signs matches any name
    // that is not NULL, so all three rows come back.
    fits.bind(QStringLiteral("PATTERN"), QString(8191, u'%')).open(r);
    int rows = 0;
    while (fits.next())
        ++rows;
    EXPECT_EQ(rows, 3);
}

} // namespace
