// A data set reading its result in packets: what each operation reads, that every answer is the
// one of a fully read list, and that the result is let go of at its end, at close and on an
// error. The result counts the rows it handed out.
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <QAbstractItemModelTester>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;

namespace {

// Rows ID = "B0000".."B(n-1)" with AMT = row number + 1; counts the rows read and whether it is
// still alive. failAt makes next() throw when that row is reached.
class CountingResult : public QueryResult
{
public:
    // The counters live outside the result because the data set destroys the result, and the tests
    // read them afterwards. Successive results share one probe, so an old result must be gone
    // before the next is made, or its destructor would clear the new one's alive flag.
    struct Probe
    {
        int rowsRead = 0;
        bool alive = false;
    };
    // With the default of -1 no row fails: next() compares failAt with the row about to be read,
    // which is never below 0.
    CountingResult(int rows, Probe &probe, int failAt = -1) : m_rows(rows), m_failAt(failAt), m_probe(probe)
    {
        m_probe.alive = true;
    }
    ~CountingResult() override { m_probe.alive = false; }

    int columnCount() const override { return 2; }
    QueryColumn column(int index) const override
    {
        return index == 0 ? QueryColumn{"ID", FieldType::String, 10}
                          : QueryColumn{"AMT", FieldType::Float, 0};
    }
    // Both checks come before the step forward, so a failed or finished read changes neither the
    // current row nor the count. With failAt 15, rows 0 to 14 are handed out and rowsRead stays at
    // 15. Past the end, each further call returns false again.
    bool next() override
    {
        if (m_current + 1 == m_failAt)
            throw std::runtime_error("the connection broke");
        if (m_current + 1 >= m_rows)
            return false;
        ++m_current;
        ++m_probe.rowsRead;
        return true;
    }
    // AMT is the row number plus one, so the sum over n rows is n * (n + 1) / 2, which is 500500
    // for 1000 rows.
    QVariant value(int column) const override
    {
        return column == 0 ? QVariant(idOf(m_current)) : QVariant(double(m_current + 1));
    }
    // Padding to four digits makes row 34 "B0034" and keeps the order of the texts equal to that
    // of the rows.
    static QString idOf(int row) { return QStringLiteral("B%1").arg(row, 4, 10, QLatin1Char('0')); }

private:
    int m_rows;
    int m_current = -1;
    int m_failAt;
    Probe &m_probe;
};

constexpr int kRows = 1000;
constexpr int kPacket = 10;

class PacketTest : public ::testing::Test
{
protected:
    // The data set is left closed so that a test can still change the provider, packet size, keys
    // or order before opening. The provider makes a fresh result each time it is asked.
    void SetUp() override
    {
        total = ds.addAggregate("TOTAL", "sum(AMT)");
        ds.setPacketRecords(kPacket);
        ds.setProvider([this] { return std::make_unique<CountingResult>(kRows, probe); });
        ds.setAfterScroll([this](ClientDataSet &) { ++scrolls; });
    }
    QString id() const { return ds.fieldByName("ID")->asString(); }

    ClientDataSet ds{"CDS_Instorage"};
    Aggregate *total = nullptr;
    CountingResult::Probe probe;
    int scrolls = 0;
};

TEST_F(PacketTest, OpeningReadsTheFirstPacketAndKeepsTheResult)
{
    ds.open();
    EXPECT_EQ(probe.rowsRead, kPacket);
    EXPECT_EQ(ds.fetchedRecordCount(), kPacket);
    EXPECT_FALSE(ds.allRowsFetched());
    EXPECT_TRUE(probe.alive);
    EXPECT_EQ(id(), "B0000");
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_FALSE(ds.isEmpty());
    EXPECT_EQ(probe.rowsRead, kPacket); // asking whether there are rows reads nothing more
}

// Every answer about all rows is that of the whole result, and it reads the whole result.
TEST_F(PacketTest, AnswersAboutAllRowsReadTheRestFirst)
{
    // Where action is empty, the question asked in check must itself cause the remaining rows to
    // be read.
    const struct
    {
        const char *what;
        std::function<void()> action;
        std::function<void()> check;
    } cases[] = {
        {"recordCount", [] {}, [this] { EXPECT_EQ(ds.recordCount(), kRows); }},
        {"viewRowCount", [] {}, [this] { EXPECT_EQ(ds.viewRowCount(), kRows); }},
        {"last", [this] { ds.last(); },
         [this] {
             EXPECT_EQ(id(), CountingResult::idOf(kRows - 1));
             EXPECT_TRUE(ds.eof());
             EXPECT_EQ(ds.recNo(), kRows);
         }},
        {"a sum", [] {}, [this] { EXPECT_EQ(total->asFloat(), kRows * (kRows + 1) / 2.0); }},
        {"an order by a field",
         [this] {
             ds.fieldByName("ID");
             ds.setIndexFieldNames("AMT");
             ds.last();
         },
         [this] { EXPECT_EQ(id(), CountingResult::idOf(kRows - 1)); }},
        {"append",
         [this] {
             ds.append();
             ds.fieldByName("ID")->setAsString("NEW");
             ds.post();
         },
         [this] {
             EXPECT_EQ(ds.recNo(), kRows + 1);
             EXPECT_EQ(ds.recordCount(), kRows + 1);
         }},
        {"copying", [] {},
         [this] {
             ClientDataSet copy("copy");
             copy.copyFrom(ds);
             EXPECT_EQ(copy.recordCount(), kRows);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before the reopening, so that rowsRead covers just this case, its first packet
        // included.
        probe = {};
        ds.close();
        // An order left by an earlier case would make open() read every row, and the case would
        // pass without having caused any reading.
        ds.setIndexFieldNames({});
        ds.open();
        c.action();
        c.check();
        EXPECT_EQ(probe.rowsRead, kRows);
        EXPECT_TRUE(ds.allRowsFetched());
        EXPECT_FALSE(probe.alive); // the result ended and was let go of
    }
}

TEST_F(PacketTest, MovesAndLocateReadOnlyAsFarAsTheyGo)
{
    ds.open();
    // Fifteen steps from row 0 reach row 15, which is in the second packet (rows 10 to 19), so 20
    // rows have been read.
    for (int i = 0; i < 15; ++i)
        ds.next();
    EXPECT_EQ(id(), "B0015");
    EXPECT_EQ(probe.rowsRead, 2 * kPacket);
    // recNo counts from 1, so place 35 is B0034. It lies in the fourth packet, rows 30 to 39.
    ds.setRecNo(35);
    EXPECT_EQ(id(), "B0034");
    EXPECT_EQ(probe.rowsRead, 4 * kPacket);
    EXPECT_TRUE(ds.locate("ID", "B0052"));
    EXPECT_EQ(ds.recNo(), 53);
    EXPECT_EQ(probe.rowsRead, 6 * kPacket);
    EXPECT_TRUE(ds.locate("ID", "B0003")); // among the rows read: nothing more is read
    EXPECT_EQ(probe.rowsRead, 6 * kPacket);
    // Only the end of the result can prove that a key is missing, so a failed locate reads
    // everything, yet leaves the current row alone.
    EXPECT_FALSE(ds.locate("ID", "NONE"));
    EXPECT_EQ(ds.recNo(), 4); // stays
    EXPECT_EQ(probe.rowsRead, kRows);
    // moveBy returns the steps really made: from place 4 there are 996 rows left, however many
    // were asked for.
    EXPECT_EQ(ds.moveBy(kRows + 5), kRows - 4);
    EXPECT_TRUE(ds.eof());
}

TEST_F(PacketTest, MovingPastTheRowsReadIsNotTheEnd)
{
    ds.open();
    // This is the last row read but not the last of the list, so eof() has to stay false here and
    // after the next step.
    ds.setRecNo(kPacket);
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), kPacket + 1);
}

TEST_F(PacketTest, ClosingLetsGoOfTheResultBeforeItsEnd)
{
    ds.open();
    EXPECT_TRUE(probe.alive);
    ds.close();
    EXPECT_FALSE(probe.alive);
    EXPECT_EQ(probe.rowsRead, kPacket);
    EXPECT_EQ(ds.fetchedRecordCount(), 0);
}

TEST_F(PacketTest, DeletingTheLastRowReadMakesTheNextUnreadRowCurrent)
{
    ds.open();
    ds.setRecNo(kPacket);
    // The row deleted is B0009, whose AMT is 10, the same as kPacket; hence the sum falls by
    // kPacket. The row after it has not been read yet and must be fetched to become current.
    ds.deleteRecord();
    EXPECT_EQ(id(), CountingResult::idOf(kPacket));
    EXPECT_EQ(ds.recordCount(), kRows - 1);
    EXPECT_EQ(total->asFloat(), kRows * (kRows + 1) / 2.0 - kPacket);
}

TEST_F(PacketTest, InsertedRowsStayWhereTheyWereAndTheRestFollows)
{
    ds.open();
    ds.setRecNo(3);
    // The new row goes in before B0002 and takes place 3. Rows read later have to be added behind
    // those already held, without dropping or moving it.
    ds.insert();
    ds.fieldByName("ID")->setAsString("NEW");
    ds.fieldByName("AMT")->setAsFloat(0.5);
    ds.post();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.recordCount(), kRows + 1);
    ds.last();
    EXPECT_EQ(id(), CountingResult::idOf(kRows - 1));
    EXPECT_EQ(total->asFloat(), kRows * (kRows + 1) / 2.0 + 0.5);
}

TEST_F(PacketTest, CancellingUpdatesRestoresTheRowsReadAndTheRestCanStillBeRead)
{
    ds.open();
    ds.edit();
    ds.fieldByName("AMT")->setAsFloat(-1);
    ds.post();
    ds.next();
    ds.deleteRecord();
    // Undoes the edit of B0000 and the deletion of B0001. The result must stay open through this,
    // since 990 rows are still to come from it.
    ds.cancelUpdates();
    ds.first();
    EXPECT_EQ(ds.fieldByName("AMT")->asFloat(), 1);
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_EQ(total->asFloat(), kRows * (kRows + 1) / 2.0);
    ds.last();
    EXPECT_EQ(id(), CountingResult::idOf(kRows - 1));
}

TEST_F(PacketTest, RefreshReadsAgainInPacketsKeepingThePosition)
{
    ds.open();
    ds.setRecNo(25);
    // Cleared here so that the count shows what refresh() alone reads: three packets, as place 25
    // lies in the third.
    probe = {};
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 25);
    EXPECT_EQ(id(), "B0024");
    EXPECT_EQ(probe.rowsRead, 3 * kPacket);
    EXPECT_FALSE(ds.allRowsFetched());
}

TEST_F(PacketTest, RefreshByKeyReadsAsFarAsTheRecordAndEverythingWhenItIsGone)
{
    // With a key set, refresh() looks for the record by its ID and not by its place.
    ds.setKeyFieldNames("ID");
    ds.open();
    ds.setRecNo(25);
    probe = {};
    ds.refresh();
    EXPECT_EQ(id(), "B0024");
    EXPECT_EQ(probe.rowsRead, 3 * kPacket);
    EXPECT_FALSE(ds.allRowsFetched());

    // The list now starts further on: the record is gone, the one that followed it comes.
    const int skip = 26;
    // The new list begins at B0026, so B0024 is gone. The search for its key runs to the end of
    // the result, and the first row still there after it, now at place 1, becomes current.
    ds.setProvider([this, skip] {
        auto result = std::make_unique<CountingResult>(kRows, probe);
        for (int i = 0; i < skip; ++i)
            result->next();
        return result;
    });
    probe = {};
    ds.refresh();
    EXPECT_EQ(id(), "B0026");
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.allRowsFetched());
    EXPECT_EQ(probe.rowsRead, kRows); // the skipped rows counted too
}

TEST_F(PacketTest, AnErrorInALaterPacketPropagatesAndEndsTheReading)
{
    // The first packet is read whole at open. The second breaks off halfway, after B0010 to B0014.
    ds.setProvider([this] { return std::make_unique<CountingResult>(kRows, probe, 15); });
    ds.open();
    EXPECT_THROW(ds.last(), std::runtime_error);
    // After an error the list counts as fully read, so later operations work with the rows held
    // and do not go back to the broken result.
    EXPECT_TRUE(ds.allRowsFetched());
    EXPECT_FALSE(probe.alive);
    EXPECT_EQ(ds.fetchedRecordCount(), 15); // the rows read before the error stay
    EXPECT_EQ(id(), "B0000");
}

TEST_F(PacketTest, WithoutPacketsEveryRowIsReadAtOpen)
{
    // A packet size of -1 turns packets off: open() reads to the end and lets go of the result at
    // once.
    ds.setPacketRecords(-1);
    ds.open();
    EXPECT_EQ(probe.rowsRead, kRows);
    EXPECT_TRUE(ds.allRowsFetched());
    EXPECT_FALSE(probe.alive);
}

TEST_F(PacketTest, AnOrderChosenBeforeOpeningReadsEveryRowAtOpen)
{
    // Rows cannot be put in order until all are known, so an active order overrides the packet
    // size.
    ds.setIndexFieldNames("AMT");
    ds.open();
    EXPECT_EQ(probe.rowsRead, kRows);
    EXPECT_EQ(id(), "B0000");
}

TEST_F(PacketTest, CalculatedFieldsReadNoFurtherRowsWhileTheyAreComputed)
{
    ds.close();
    ds.addCalculatedField("SHARE", FieldType::Float);
    ds.setOnCalcFields([](ClientDataSet &d) {
        // Inside the handler recordCount() gives the rows read so far, though elsewhere it would
        // read the rest. Computing a field therefore never causes a fetch, and the share is 1/10
        // after the first packet and 2/1000 for the second row once all are read.
        d.fieldByName("SHARE")->setAsFloat(d.fieldByName("AMT")->asFloat() / d.recordCount());
    });
    ds.open();
    EXPECT_DOUBLE_EQ(ds.fieldByName("SHARE")->asFloat(), 1.0 / kPacket);
    EXPECT_EQ(probe.rowsRead, kPacket);
    ds.fetchAll();
    ds.next();
    EXPECT_DOUBLE_EQ(ds.fieldByName("SHARE")->asFloat(), 2.0 / kRows);
}

TEST_F(PacketTest, TheItemModelShowsTheRowsReadAndFetchesMoreOnRequest)
{
    DataSource source(&ds);
    DataSetModel model(&source);
    // The tester checks the model's signals and indexes at each change, and in Fatal mode a broken
    // rule aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    // The tester itself asks for more rows after each change, so only the steps are fixed.
    const int shown = model.rowCount();
    EXPECT_EQ(shown, ds.fetchedViewRowCount());
    EXPECT_LT(shown, kRows);
    EXPECT_TRUE(model.canFetchMore());
    model.fetchMore();
    // At least one packet more, not exactly one, as the tester may have fetched further rows
    // meanwhile.
    EXPECT_GE(model.rowCount(), shown + kPacket);
    EXPECT_EQ(model.rowCount(), ds.fetchedViewRowCount());
    // The old row count is the index of the first row added, so this checks that the new rows join
    // on without a gap or a repeat.
    EXPECT_EQ(model.data(model.index(shown, 0)).toString(), CountingResult::idOf(shown));
    ds.last(); // the rows the move read are shown before the current row moves there
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.currentRow(), kRows - 1);
}

} // namespace
