// Bill numbering on a real database: the number layouts, the day row made when a new bill is
// given a date, the counter after each post, a date changed before posting, an edited bill, a
// refused post leaving a gap, numbers too long for the column, a day row that went missing, a
// counter behind the stored numbers, and the two races with another workstation: the counter
// row locked by it (update conflict, retried) and the same day row inserted by it.
#include "bill/BillNumbering.h"

#include "BillStation.h"
#include "DbProbe.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "bill/BillNumberLayout.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "data/WritingConnection.h"
#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

using bill::BillNumbering;
using bill::BillNumberLayout;
using billtest::BillStation;
using billtest::DbProbe;
using billtest::LineValues;

namespace {

// Checks the layout functions alone, without a database. Mode 1 joins the six-digit date, the
// store code and the sequence: 060309 + A1 + 0001. Mode 0 joins the eight-digit date and the
// sequence and ignores the store.
TEST(BillNumberLayoutTest, NumbersFollowTheModeStoreAndSequence)
{
    struct Case
    {
        const char *name;
        int mode;
        const char *store;
        const char *date;
        qint64 sequence;
        const char *number;
    };
    // The sequence is padded to four digits but not cut: 9999 ends a 12-character number and 10000
    // a 13-character one. Modes other than 1 and 2 fall back to the layout of mode 0.
    const Case cases[] = {
        {"mode 0", 0, "A1", "2006/03/09", 1, "200603090001"},
        {"mode 1 with the store code", 1, "A1", "2006/03/09", 1, "060309A10001"},
        {"mode 2 like mode 1", 2, "A1", "2006/03/09", 1, "060309A10001"},
        {"sequence 9999", 0, "", "2006/03/09", 9999, "200603099999"},
        {"sequence 10000 has five digits", 0, "", "2006/03/09", 10000, "2006030910000"},
        {"another mode numbers as mode 0", 7, "A1", "2006/03/09", 12, "200603090012"},
        {"a negative mode as well", -1, "A1", "2006/12/31", 3, "200612310003"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BillNumberLayout::format(c.mode, QString::fromUtf8(c.store), QString::fromLatin1(c.date),
                                           c.sequence),
                  QString::fromLatin1(c.number))
            << c.name;
    }
    // sequenceOf reads the digits behind the given prefix, so 0042 gives 42. It answers 0 both for
    // a number with another prefix and for a rest that is not all digits, such as X042.
    EXPECT_EQ(BillNumberLayout::sequenceOf(QStringLiteral("200603090042"), QStringLiteral("20060309")), 42);
    EXPECT_EQ(BillNumberLayout::sequenceOf(QStringLiteral("060309A10042"), QStringLiteral("20060309")), 0);
    EXPECT_EQ(BillNumberLayout::sequenceOf(QStringLiteral("20060309X042"), QStringLiteral("20060309")), 0);
}

// Each test has its own database copy. No station is built in SetUp, because the numbering mode
// and store code come from settings that differ between tests; station() builds one when the test
// has prepared its rows.
class BillNumberingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(m_hostDir, testsupport::embeddedParams(m_database));
        m_db = std::make_unique<DbProbe>(testsupport::embeddedParams(m_database));
    }

    std::unique_ptr<BillStation> station(const settings::BillSettings &s = BillStation::defaultSettings())
    {
        return std::make_unique<BillStation>(m_hostDir, s);
    }

    // LAST_ID holds the next sequence to hand out, not the last one used: with 1 stored, the next
    // number ends in 0001 and the row then holds 2. For a date without a row the result is an
    // invalid QVariant.
    QVariant lastId(const QString &date)
    {
        return m_db->scalar(QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID WHERE BILL_DATE = :D"),
                            {{QStringLiteral("D"), date}});
    }
    // Works whether or not the day already has a row, so a test can set the counter before or
    // after a station has touched it.
    void setLastId(const QString &date, int lastId)
    {
        m_db->exec(QStringLiteral("UPDATE OR INSERT INTO TEMP_INSTBKID (BILL_DATE, LAST_ID) VALUES (:D, :L) "
                                  "MATCHING (BILL_DATE)"),
                   {{QStringLiteral("D"), date}, {QStringLiteral("L"), lastId}});
    }
    QString number(BillStation &s)
    {
        return s.header().fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    }
    // Stores a header without going through the numbering, so the counter stays where it is and
    // can fall behind the stored numbers.
    void storeHeader(const QString &billId, const QString &date)
    {
        m_db->exec(QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_DATE, BILL_KIND) "
                                  "VALUES (:M, :D, '總部')"),
                   {{QStringLiteral("M"), billId}, {QStringLiteral("D"), date}});
    }

    QString m_database;
    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
};

TEST_F(BillNumberingTest, EnteringTheDateMakesTheDayRowAndEachPostTakesTheNextNumber)
{
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    EXPECT_EQ(number(*s), QStringLiteral("WAIT"));
    // Entering the date alone makes the row, and it uses up no sequence; only the post moves the
    // counter from 1 to 2.
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(1));
    s->addLine({QStringLiteral("P1")});
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603090001"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(2));

    s->newBill(QStringLiteral("2006/03/09"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(2)) << "the row of a known date was touched";
    s->addLine({QStringLiteral("P1")});
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603090002"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(3));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_INSTBKID")), QVariant(1));
}

TEST_F(BillNumberingTest, ModesAndSequencesGiveTheirNumbers)
{
    struct Case
    {
        const char *name;
        int mode;
        const char *store;
        int lastId;
        const char *number;
        int lastIdAfter;
    };
    const Case cases[] = {
        {"mode 1", 1, "A1", 1, "060309A10001", 2},
        {"mode 2", 2, "A1", 1, "060309A10001", 2},
        {"LAST_ID 9999", 0, "A1", 9999, "200603099999", 10000},
        {"LAST_ID 10000", 0, "A1", 10000, "2006030910000", 10001},
        {"mode 9", 9, "A1", 5, "200603090005", 6},
    };
    for (const Case &c : cases) {
        // The cases share one date, so each starts from an empty counter table and its own
        // LAST_ID.
        m_db->exec(QStringList{QStringLiteral("DELETE FROM TEMP_INSTBKID")});
        setLastId(QStringLiteral("2006/03/09"), c.lastId);
        settings::BillSettings settings = BillStation::defaultSettings();
        settings.INSTORAGEBK_ID = c.mode;
        settings.storeid = QString::fromLatin1(c.store);
        auto s = station(settings);
        // Calls the numbering directly, without a bill. Each call hands out the stored LAST_ID and
        // leaves it one higher, even where the digits grow: 9999 is used, 10000 is stored.
        EXPECT_EQ(s->saving().numbering().NextBillNumber(BillNumbering::counterTable(),
                                                         QStringLiteral("2006/03/09")),
                  QString::fromLatin1(c.number))
            << c.name;
        EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(c.lastIdAfter)) << c.name;
    }
}

TEST_F(BillNumberingTest, ADateChangedBeforePostingNumbersFromTheNewDay)
{
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    s->addLine({QStringLiteral("P1")});
    // Only the date text changes, while the header still holds the 9th. The post takes the text,
    // makes the row of the 10th and numbers from it. The row of the 9th stays at 1, as no number
    // was taken from it.
    s->billDateText = QStringLiteral("2006/03/10");
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603100001"));
    EXPECT_EQ(s->header().fieldByName(QStringLiteral("BILL_DATE"))->asString(), QStringLiteral("2006/03/10"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/10")), QVariant(2));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(1));
}

TEST_F(BillNumberingTest, AnEditedBillKeepsItsNumberWhenItsDateChanges)
{
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    s->addLine({QStringLiteral("P1")});
    ASSERT_TRUE(s->post());
    ASSERT_TRUE(s->editBill(QStringLiteral("200603090001")));
    // Both the field and the date text move to April, so only the fact that the bill is an edit
    // keeps the numbering from making an April row.
    s->setHeader(QStringLiteral("BILL_DATE"), QStringLiteral("2006/04/01"));
    s->billDateText = QStringLiteral("2006/04/01");
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603090001"));
    EXPECT_FALSE(lastId(QStringLiteral("2006/04/01")).isValid()) << "an edit made a day row";
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(2));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT BILL_DATE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = "
                                          "'200603090001'")),
              QVariant(QStringLiteral("2006/04/01")));
}

TEST_F(BillNumberingTest, APostRefusedAfterNumberingLeavesAGap)
{
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    s->addLine({QStringLiteral("P1")});
    // A line rule that refuses the line once, as the line post rule may during the bill post.
    int refusals = 1;
    // The refusal comes after the number has been taken: the first post moves the counter from 1
    // to 2 and then aborts. The abort ends as a false result, and the header stays in insert state
    // so the post can be tried again.
    s->lines().setBeforePost([&](platform::ClientDataSet &) {
        if (refusals-- > 0)
            throw platform::Abort();
    });
    EXPECT_FALSE(s->post());
    EXPECT_EQ(s->header().state(), platform::DataSetState::Insert);
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(2)) << "the number taken was given back";
    EXPECT_FALSE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")).toInt());

    // The second try takes a new sequence, 2, and leaves 3. Number 200603090001 is never used,
    // which is accepted: the counter is not turned back.
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603090002"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(3));
}

TEST_F(BillNumberingTest, ANumberTooLongForTheColumnIsRefusedWithoutTakingASequence)
{
    struct Case
    {
        const char *name;
        const char *store;
        int lastId;
    };
    // Both cases make 21 characters: 6 + 11 + 4 and 6 + 10 + 5. The limit is 20, so the sequence
    // length counts as much as the store code.
    const Case cases[] = {
        {"store code of 11 characters", "ABCDEFGHIJK", 1},
        {"store code of 10 characters and a five-digit sequence", "ABCDEFGHIJ", 10000},
    };
    for (const Case &c : cases) {
        setLastId(QStringLiteral("2006/03/09"), c.lastId);
        settings::BillSettings settings = BillStation::defaultSettings();
        settings.INSTORAGEBK_ID = 1;
        settings.storeid = QString::fromLatin1(c.store);
        auto s = station(settings);
        s->newBill(QStringLiteral("2006/03/09"));
        s->addLine({QStringLiteral("P1")});
        EXPECT_FALSE(s->post()) << c.name;
        EXPECT_EQ(s->prompter.last(), BillNumbering::tooLongMessage()) << c.name;
        EXPECT_EQ(s->header().state(), platform::DataSetState::Insert) << c.name;
        EXPECT_EQ(number(*s), QStringLiteral("WAIT")) << c.name;
        // The refused number must not use up its sequence, so the counter still holds the value
        // set above, and the bill keeps WAIT.
        EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(c.lastId)) << c.name;
        s->header().cancel();
    }
    // Ten characters with a four-digit sequence fit exactly.
    setLastId(QStringLiteral("2006/03/09"), 9999);
    // The widest number that fits: 6 date digits, 10 store characters and 4 sequence digits make
    // 20.
    settings::BillSettings settings = BillStation::defaultSettings();
    settings.INSTORAGEBK_ID = 1;
    settings.storeid = QStringLiteral("ABCDEFGHIJ");
    auto s = station(settings);
    EXPECT_EQ(
        s->saving().numbering().NextBillNumber(BillNumbering::counterTable(), QStringLiteral("2006/03/09")),
        QStringLiteral("060309ABCDEFGHIJ9999"));
}

TEST_F(BillNumberingTest, AMissingDayRowIsMadeAgainAfterTheHighestNumberStored)
{
    auto s = station();
    EXPECT_EQ(
        s->saving().numbering().NextBillNumber(BillNumbering::counterTable(), QStringLiteral("2006/03/09")),
        QStringLiteral("200603090001"))
        << "a day without bills starts at 1";
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(2));

    // The search goes by the number's prefix 20060310, not by BILL_DATE. The 7 therefore counts
    // although its bill is now dated the 12th, and 060310TP010009 does not although it is dated
    // the 10th. The highest is 7, so 8 is given and 9 stored.
    storeHeader(QStringLiteral("200603100003"), QStringLiteral("2006/03/10"));
    storeHeader(QStringLiteral("200603100007"), QStringLiteral("2006/03/12"));   // its date was edited later
    storeHeader(QStringLiteral("060310TP010009"), QStringLiteral("2006/03/10")); // another layout
    EXPECT_EQ(
        s->saving().numbering().NextBillNumber(BillNumbering::counterTable(), QStringLiteral("2006/03/10")),
        QStringLiteral("200603100008"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/10")), QVariant(9));
}

TEST_F(BillNumberingTest, ANumberAStoredBillHasIsPassedOver)
{
    // The counter was set back by hand: the stored bill keeps its number and the new one follows.
    storeHeader(QStringLiteral("200603090003"), QStringLiteral("2006/03/09"));
    storeHeader(QStringLiteral("200603090004"), QStringLiteral("2006/03/09"));
    // The counter says 3, but 3 and 4 belong to stored bills, so the numbering steps on to 5 and
    // leaves 6.
    setLastId(QStringLiteral("2006/03/09"), 3);
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    s->addLine({QStringLiteral("P1")});
    ASSERT_TRUE(s->post());
    EXPECT_EQ(number(*s), QStringLiteral("200603090005"));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(6));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")), QVariant(3));
}

TEST_F(BillNumberingTest, TheCounterTableNameMustBeAName)
{
    auto s = station();
    // The table name becomes part of the SQL text, since it cannot be bound as a parameter.
    // Anything but a plain name, the empty one included, is refused with an exception before a
    // number is given.
    EXPECT_THROW(s->saving().numbering().NextBillNumber(QStringLiteral("TEMP_INSTBKID; DELETE FROM PRODUCT"),
                                                        QStringLiteral("2006/03/09")),
                 std::invalid_argument);
    EXPECT_THROW(s->saving().numbering().NextBillNumber(QString(), QStringLiteral("2006/03/09")),
                 std::invalid_argument);
}

// Another workstation's transaction on the same database, started now.
class OtherWorkstation
{
public:
    // The transaction starts here, and whatever exec() changes stays locked and uncommitted until
    // commit() is called.
    explicit OtherWorkstation(const QString &database)
        : m_attachment(data::Attachment::open(testsupport::embeddedParams(database))),
          m_transaction(m_attachment)
    {
    }
    void exec(const QString &sql)
    {
        data::Statement s(m_transaction, sql);
        s.execute(m_transaction);
    }
    void commit() { m_transaction.commit(); }

private:
    // Must stay declared before the transaction: members are built in this order and destroyed in
    // reverse, so the transaction ends while its attachment still exists.
    data::Attachment m_attachment;
    data::Transaction m_transaction;
};

TEST_F(BillNumberingTest, ACounterRowLockedByAnotherWorkstationIsWaitedForAndTakenAfterIt)
{
    setLastId(QStringLiteral("2006/03/09"), 1);
    OtherWorkstation other(m_database);
    other.exec(
        QStringLiteral("UPDATE TEMP_INSTBKID SET LAST_ID = LAST_ID + 1 WHERE BILL_DATE = '2006/03/09'"));

    // std::launch::async makes the numbering start at once on its own thread; a deferred task
    // would run only at get() and never meet the lock. It uses its own connection and prompter,
    // and hands back the retry count with the number.
    auto numbered = std::async(std::launch::async, [this] {
        data::WritingConnection writing(m_hostDir);
        platform::ScriptedPrompter prompter;
        const settings::BillSettings settings = BillStation::defaultSettings();
        BillNumbering numbering(writing, settings, prompter);
        const QString number =
            numbering.NextBillNumber(BillNumbering::counterTable(), QStringLiteral("2006/03/09"));
        return std::make_pair(number, numbering.lastRetries());
    });
    // Still running after 700 ms means it is held up by the row lock. The commit below must come
    // after this check, as it is what lets the thread go on.
    EXPECT_EQ(numbered.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout)
        << "numbering did not wait for the row lock";
    other.commit();
    const auto [number, retries] = numbered.get();
    EXPECT_EQ(number, QStringLiteral("200603090002")) << "the other workstation's sequence 1 was given again";
    // The wait ends in an update conflict, because the row changed meanwhile, so at least one
    // retry is needed to read the new value. The other workstation moved LAST_ID from 1 to 2; this
    // one takes 2 and leaves 3.
    EXPECT_GE(retries, 1);
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(3));
}

TEST_F(BillNumberingTest, TheSameDayRowInsertedByAnotherWorkstationAtOnceLeavesOneRow)
{
    OtherWorkstation other(m_database);
    other.exec(QStringLiteral("INSERT INTO TEMP_INSTBKID(BILL_DATE,LAST_ID) values('2006/03/09',1)"));
    auto prepared = std::async(std::launch::async, [this] {
        data::WritingConnection writing(m_hostDir);
        platform::ScriptedPrompter prompter;
        const settings::BillSettings settings = BillStation::defaultSettings();
        BillNumbering numbering(writing, settings, prompter);
        return numbering.prepareDayRow(QStringLiteral("2006/03/09"));
    });
    EXPECT_EQ(prepared.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout)
        << "the insert did not wait for the other one";
    other.commit();
    // Losing the race is not an error: the clash with the committed row is reported as its own
    // result, and that row is used. LAST_ID stays 1, since preparing a day takes no sequence.
    EXPECT_EQ(prepared.get(), BillNumbering::DayRow::CreatedConcurrently);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_INSTBKID")), QVariant(1));
    EXPECT_EQ(lastId(QStringLiteral("2006/03/09")), QVariant(1));
}

TEST_F(BillNumberingTest, ADatabaseErrorRejectsTheDateOrStopsThePost)
{
    // The triggers break the two steps separately: the 31st cannot get a day row, while the 30th
    // gets its row but refuses the update that takes a number.
    m_db->exec(QStringList{
        QStringLiteral("CREATE EXCEPTION COUNTER_REFUSED 'counter refused'"),
        QStringLiteral("CREATE TRIGGER REFUSE_DAY FOR TEMP_INSTBKID BEFORE INSERT AS BEGIN "
                       "IF (NEW.BILL_DATE = '2006/12/31') THEN EXCEPTION COUNTER_REFUSED; END"),
        QStringLiteral("CREATE TRIGGER REFUSE_TAKE FOR TEMP_INSTBKID BEFORE UPDATE AS BEGIN "
                       "IF (NEW.BILL_DATE = '2006/12/30') THEN EXCEPTION COUNTER_REFUSED; END"),
    });
    auto s = station();
    s->newBill(QStringLiteral("2006/03/09"));
    // Setting BILL_DATE makes the day row, so the database error comes out of the assignment
    // itself and the field keeps its former date.
    try {
        s->setHeader(QStringLiteral("BILL_DATE"), QStringLiteral("2006/12/31"));
        FAIL() << "the date was taken";
    } catch (const data::FbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("counter refused"))) << e.message().toStdString();
    }
    EXPECT_EQ(s->header().fieldByName(QStringLiteral("BILL_DATE"))->asString(), QStringLiteral("2006/03/09"));

    s->addLine({QStringLiteral("P1")});
    s->setHeader(QStringLiteral("BILL_DATE"), QStringLiteral("2006/12/30"));
    s->billDateText = QStringLiteral("2006/12/30");
    // The insert for the 30th succeeds, so the date is accepted and the failure comes only when
    // the post takes the number. Unlike a refusal, which returns false, a database error leaves
    // post() as an exception. The bill stays pending with WAIT, the counter stays at 1 and no
    // header is stored.
    EXPECT_THROW(s->post(), data::FbError);
    EXPECT_EQ(s->header().state(), platform::DataSetState::Insert);
    EXPECT_EQ(number(*s), QStringLiteral("WAIT"));
    EXPECT_EQ(lastId(QStringLiteral("2006/12/30")), QVariant(1));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")), QVariant(0));
}

} // namespace
