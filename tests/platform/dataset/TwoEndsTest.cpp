// A data set reading a long list from both ends: a result that counts its rows and reads them in
// reverse lets last(), recordCount() and a move back from the end read only the rows near the
// end; the two ends join where they meet, by key, while another workstation adds and removes
// rows between the reads. Each answer is checked against the rows the list holds.
#include "TableResult.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform;
using namespace tabletest;

namespace {

constexpr int kRows = 1000;
constexpr int kPacket = 50;

struct TwoEnds : ::testing::Test
{
    Table table = Table::filled(kRows);
    ClientDataSet ds{QStringLiteral("Bills")};
    void SetUp() override
    {
        ds.setPacketRecords(kPacket);
        ds.setKeyFieldNames(QStringLiteral("ID"));
        ds.open(std::make_unique<TableResult>(table, false, true));
    }
    QString id() const { return ds.fieldByName(QStringLiteral("ID"))->asString(); }
    // Every row of the list, read forward from the current state.
    QStringList walk() { return walkedIds(ds); }
    QStringList stored() const { return storedIds(table); }
};

TEST_F(TwoEnds, LastCountAndPriorReadOnlyTheEnds)
{
    ds.last();
    EXPECT_EQ(id(), idText(10));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_EQ(ds.recNo(), kRows);
    EXPECT_LE(ds.fetchedRecordCount(), 2 * kPacket);
    EXPECT_FALSE(ds.allRowsFetched());
    // Back from the end past the first packet read from it.
    EXPECT_EQ(ds.moveBy(-(kPacket + 5)), -(kPacket + 5));
    EXPECT_EQ(id(), idText(10 * (kPacket + 6)));
    EXPECT_EQ(ds.recNo(), kRows - kPacket - 5);
    EXPECT_LE(ds.fetchedRecordCount(), 3 * kPacket);
    // A place near the end is read from there, one in the front half from the front.
    ds.setRecNo(kRows - 2 * kPacket - 10);
    EXPECT_EQ(id(), idText(10 * (2 * kPacket + 11)));
    ds.setRecNo(kPacket + 3);
    EXPECT_EQ(id(), idText(10 * (kRows - kPacket - 2)));
    EXPECT_LE(ds.fetchedRecordCount(), 6 * kPacket);
}

TEST_F(TwoEnds, TheSeamIsCrossedBothWaysAndEveryRowIsThereOnce)
{
    ds.last();
    // Backward from the end to the first row, then forward to the end.
    QStringList back;
    for (; !ds.bof(); ds.prior())
        back.prepend(id());
    EXPECT_EQ(back, stored());
    EXPECT_TRUE(ds.allRowsFetched());
    EXPECT_EQ(walk(), stored());
    EXPECT_EQ(ds.recordCount(), kRows);
}

// Moves that try to go past either end of a list read from both ends read nothing: the last place
// holds the result's last row, and the first place its first.
TEST_F(TwoEnds, AMovePastEitherEndReadsNothing)
{
    struct Case
    {
        const char *name;
        bool fromEnd; // standing on the last place, else on the first
        int distance;
    };
    const Case cases[] = {
        {"next from the last place", true, 1},
        {"a longer move past the last place", true, 7},
        {"prior from the first place", false, -1},
        {"a longer move before the first place", false, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ds.close();
        ds.open(std::make_unique<TableResult>(table, false, true));
        if (c.fromEnd)
            ds.last();
        else
            ds.first();
        const QString at = id();
        const int read = ds.fetchedRecordCount();
        const int rowsRead = table.rowsRead;
        EXPECT_EQ(ds.moveBy(c.distance), 0);
        EXPECT_EQ(c.fromEnd ? ds.eof() : ds.bof(), true);
        EXPECT_EQ(id(), at);
        EXPECT_EQ(ds.fetchedRecordCount(), read);
        EXPECT_EQ(table.rowsRead, rowsRead);
        EXPECT_FALSE(ds.allRowsFetched());
        EXPECT_EQ(ds.recNo(), c.fromEnd ? kRows : 1);
    }
    // A walk back from the end stops at the end again: next() on the last row, now that its
    // neighbour was read, is eof without reading more.
    ds.last();
    ds.prior();
    ds.next();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(id(), idText(10));
    const int rowsRead = table.rowsRead;
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(id(), idText(10));
    EXPECT_EQ(table.rowsRead, rowsRead);
    // A place asked for past the end is the last one, without reading the rows between the ends.
    ds.first();
    ds.setRecNo(kRows + 5);
    EXPECT_EQ(id(), idText(10));
    EXPECT_EQ(table.rowsRead, rowsRead);
    EXPECT_LE(ds.fetchedRecordCount(), 2 * kPacket);
}

TEST_F(TwoEnds, ForwardMeetsTheEndRowsByKey)
{
    ds.last();
    ds.prior();
    EXPECT_EQ(walk(), stored());
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_LT(table.rowsRead, kRows + 2 * kPacket); // a row read from both ends at most at the seam
}

// Rows added and removed between the ends while both are read: the list ends as the table is,
// each row once, and the current row stays itself.
TEST_F(TwoEnds, RowsAddedAndRemovedMeanwhileJoinByKey)
{
    ds.last();
    ds.moveBy(-3);
    const QString current = id();
    table.add(5005); // in the unread middle
    table.add(5);    // after the rows read from the end: never seen by this list's reads
    table.remove(5000);
    table.remove(9990);                 // already read from the front: stays in the list as read
    EXPECT_EQ(ds.recordCount(), kRows); // the count taken at the first answer
    ds.fetchAll();
    EXPECT_EQ(id(), current);
    QStringList expected = stored();
    expected.insert(1, idText(9990));
    expected.removeAll(idText(5));
    EXPECT_EQ(walk(), expected);
    EXPECT_EQ(ds.recordCount(), expected.size());
}

TEST_F(TwoEnds, SumsAndCancelOnAPartlyReadList)
{
    Aggregate *total = ds.addAggregate(QStringLiteral("TOTAL"), QStringLiteral("sum(AMT)"));
    ds.close();
    ds.open(std::make_unique<TableResult>(table, false, true));
    ds.last();
    ds.edit();
    ds.fieldByName(QStringLiteral("AMT"))->setAsFloat(1000000);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AMT"))->asFloat(), 10);
    ds.edit();
    ds.fieldByName(QStringLiteral("AMT"))->setAsFloat(20);
    ds.post();
    const double all = 10.0 * kRows * (kRows + 1) / 2;
    EXPECT_DOUBLE_EQ(total->value().toDouble(), all + 10); // every row once, the edit counted
    EXPECT_TRUE(ds.allRowsFetched());
    ds.cancelUpdates();
    EXPECT_DOUBLE_EQ(total->value().toDouble(), all);
    EXPECT_EQ(walk(), stored());
}

TEST_F(TwoEnds, LocateFindsARowOfTheUnreadMiddle)
{
    ds.last();
    EXPECT_TRUE(ds.locate(QStringLiteral("ID"), idText(5000)));
    EXPECT_EQ(ds.recNo(), kRows / 2 + 1);
    EXPECT_FALSE(ds.locate(QStringLiteral("ID"), idText(7)));
    EXPECT_EQ(id(), idText(5000));
    EXPECT_EQ(walk(), stored());
}

TEST_F(TwoEnds, ALocateByKeyOfARowReadFromTheEndReadsNothingMore)
{
    ds.last();
    const int read = ds.fetchedRecordCount();
    const int rowsRead = table.rowsRead;
    // The third row from the end came with the last packet.
    EXPECT_TRUE(ds.locate(QStringLiteral("ID"), idText(30)));
    EXPECT_EQ(id(), idText(30));
    EXPECT_EQ(ds.recNo(), kRows - 2);
    EXPECT_EQ(table.rowsRead, rowsRead);
    EXPECT_EQ(ds.fetchedRecordCount(), read);
    EXPECT_FALSE(ds.allRowsFetched());
    // A key between the ends is still found, from the front.
    EXPECT_TRUE(ds.locate(QStringLiteral("ID"), idText(9000)));
    EXPECT_EQ(ds.recNo(), kRows / 10 + 1);
    EXPECT_EQ(walk(), stored());
}

TEST_F(TwoEnds, DeleteAndAppendAtTheEnd)
{
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(id(), idText(20));
    ds.append();
    ds.fieldByName(QStringLiteral("ID"))->setAsString(QStringLiteral("NEW"));
    ds.post();
    EXPECT_EQ(ds.recNo(), kRows);
    QStringList expected = stored();
    expected.removeLast();
    expected.append(QStringLiteral("NEW"));
    EXPECT_EQ(walk(), expected);
}

// Without a count or without keys the list is read from the front, as before.
TEST(TwoEndsFallback, WithoutKeysOrCountLastReadsForward)
{
    for (const bool keys : {false, true}) {
        Table table;
        for (int id = 2000; id > 0; id -= 10)
            table.ids.push_back(id);
        ClientDataSet ds;
        ds.setPacketRecords(kPacket);
        if (keys)
            ds.setKeyFieldNames(QStringLiteral("ID"));
        ds.open(std::make_unique<TableResult>(table, false, keys ? false : true));
        ds.last();
        EXPECT_EQ(ds.fieldByName(QStringLiteral("ID"))->asString(), idText(10));
        EXPECT_EQ(ds.fetchedRecordCount(), 200); // every row, read from the front
        EXPECT_EQ(ds.recordCount(), 200);
    }
}

} // namespace

namespace {

// A keyed re-read of a list whose current row was read from the end finds it from the end again,
// wherever rows added or removed meanwhile put it.
TEST_F(TwoEnds, ARefreshFindsARowReadFromTheEndFromTheEnd)
{
    ds.setProvider([this] { return std::make_unique<TableResult>(table, false, true); });
    ds.last();
    ds.moveBy(-(kPacket + 3)); // read by the second packet from the end
    const QString current = id();
    table.add(15);
    table.add(25);
    table.remove(10 * (kPacket + 10));
    table.rowsRead = 0;
    ds.refresh();
    EXPECT_EQ(id(), current);
    EXPECT_LE(table.rowsRead, 3 * kPacket + 2);
    EXPECT_EQ(id(), idText(10 * (kPacket + 4)));
    EXPECT_EQ(ds.recNo(), kRows - kPacket - 4); // one row before it removed, two after it added
    EXPECT_EQ(walk(), stored());
}

// A keyed re-read of a list whose current row was deleted meanwhile: the row that followed it
// (else the one before it) becomes current, found without reading the rows beyond it.
TEST_F(TwoEnds, ARefreshWhoseRowIsGoneReadsOnlyAsFarAsItsNeighbours)
{
    struct Case
    {
        const char *name;
        bool fromEnd;     // reached from the end of the list, else from the front
        int steps;        // rows moved from the first (or the last) row
        int removedAfter; // the rows after it removed with it
        int expected;     // the ID current after the refresh
    };
    const Case cases[] = {
        {"read from the front: the row that followed it", false, 120, 0, 10 * (kRows - 121)},
        {"read from the front, it and the next two gone", false, 120, 2, 10 * (kRows - 123)},
        {"the last row of the first packet: the next is read first", false, kPacket - 1, 0,
         10 * (kRows - kPacket)},
        {"read from the end: the row that followed it", true, kPacket + 3, 0, 10 * (kPacket + 3)},
        {"the first row read from the end: the one before is read first", true, kPacket - 1, 0,
         10 * (kPacket - 1)},
        {"the last row: the one before it", true, 0, 0, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ds.close();
        table = Table::filled(kRows);
        ds.setProvider([this] { return std::make_unique<TableResult>(table, false, true); });
        ds.open();
        if (c.fromEnd) {
            ds.last();
            for (int i = 0; i < c.steps; ++i)
                ds.prior();
        } else {
            for (int i = 0; i < c.steps; ++i)
                ds.next();
        }
        // A move back past the rows read from the end of a list not counted reads one packet more.
        EXPECT_LE(table.rowsRead, c.steps + 2 * kPacket);
        const int current = id().mid(1).toInt();
        for (int gone = current; gone >= current - 10 * c.removedAfter; gone -= 10)
            table.remove(gone);
        table.add(5005); // meanwhile another row came into the unread middle
        table.rowsRead = 0;
        ds.refresh();
        EXPECT_EQ(id(), idText(c.expected));
        EXPECT_LE(table.rowsRead, c.steps + 4 * kPacket);
        const QStringList rows = stored();
        EXPECT_EQ(ds.recNo(), rows.indexOf(idText(c.expected)) + 1);
        EXPECT_EQ(walk(), rows);
    }
}

} // namespace

namespace {

// A read of every row tells its progress after each packet and can be stopped there: the order
// asked for is not taken, a sum is not answered, the rows read stay and reading goes on later.
TEST_F(TwoEnds, AFullReadReportsProgressAndCanBeStopped)
{
    ds.recordCount(); // counted: the progress knows the total
    std::vector<qint64> seen;
    ds.setReadProgress([&](qint64 read, std::optional<qint64> total) {
        EXPECT_EQ(total, std::optional<qint64>(kRows));
        seen.push_back(read);
        if (seen.size() == 3)
            throw Abort();
    });
    const QString current = id();
    EXPECT_THROW(ds.setIndexFieldNames(QStringLiteral("AMT")), Abort);
    EXPECT_EQ(seen, (std::vector<qint64>{2 * kPacket, 3 * kPacket, 4 * kPacket}));
    EXPECT_EQ(ds.indexFieldNames(), QString());
    EXPECT_EQ(ds.fetchedRecordCount(), 4 * kPacket);
    EXPECT_FALSE(ds.allRowsFetched());
    EXPECT_EQ(id(), current);
    ds.setReadProgress({});
    ds.setIndexFieldNames(QStringLiteral("AMT"));
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_EQ(id(), current);
    ds.first();
    EXPECT_EQ(id(), idText(10));
}

} // namespace

namespace {

// A grid over a list read from both ends: once the list is counted the model has a row for every
// place, and a row between the ends is read when the grid asks for it, from the nearer end.
TEST_F(TwoEnds, AGridShowsEveryPlaceAndReadsARowWhenAskedFor)
{
    DataSource source;
    source.setDataSet(&ds);
    DataSetModel model(&source);
    ds.last();
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.data(model.index(kRows - 1, 0)).toString(), idText(10));
    const int read = ds.fetchedRecordCount();
    EXPECT_EQ(model.data(model.index(kRows - kPacket - 5, 0)).toString(), idText(10 * (kPacket + 5)));
    EXPECT_EQ(ds.fetchedRecordCount(), read + kPacket); // one packet from the end
    EXPECT_EQ(model.data(model.index(kPacket + 2, 0)).toString(), idText(10 * (kRows - kPacket - 2)));
    EXPECT_EQ(ds.fetchedRecordCount(), read + 2 * kPacket); // one packet from the front
    EXPECT_EQ(ds.recNo(), kRows);
}

} // namespace
