// A long list entered in the middle: a locate by the whole key of a list ordered by that key
// alone asks the source where the row stands and reads the rows from there on (and, moving back,
// the rows before it, nearest first), not every row before it. The pieces read join by key with
// the rows read from either end while another workstation adds and removes rows between the
// reads. Each answer is checked against the rows the table holds.
#include "TableResult.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using namespace tabletest;

namespace {

constexpr int kRows = 1000;
constexpr int kPacket = 50;
const QString kId = QStringLiteral("ID");

struct MiddleEntry : ::testing::Test
{
    Table table = Table::filled(kRows);
    ClientDataSet ds{QStringLiteral("Bills")};
    void SetUp() override
    {
        ds.setPacketRecords(kPacket);
        ds.setKeyFieldNames(kId);
        ds.setProvider([this] { return std::make_unique<TableResult>(table, false, Answers{true, true}); });
        ds.open();
    }
    QString id() const { return ds.fieldByName(kId)->asString(); }
    int place(int id) const
    {
        return int(std::find(table.ids.begin(), table.ids.end(), id) - table.ids.begin());
    }
    QStringList walk() { return walkedIds(ds); }
    QStringList stored() const { return storedIds(table); }
};

TEST_F(MiddleEntry, ALocateReadsOnlyAroundTheRowAndMovesOnFromThere)
{
    ASSERT_TRUE(ds.locate(kId, idText(5000)));
    EXPECT_EQ(id(), idText(5000));
    // A list not counted yet is entered without counting; its places are counted when asked for,
    // once for the rows before the row entered at and once for those from it on.
    EXPECT_EQ(table.counts, 0);
    EXPECT_EQ(ds.recNo(), place(5000) + 1);
    EXPECT_EQ(table.counts, 2);
    EXPECT_EQ(ds.recordCount(), kRows);
    EXPECT_LE(table.rowsRead, 2 * kPacket);
    EXPECT_FALSE(ds.allRowsFetched());
    // Back across the place it was entered at, then forward past the packet read there.
    for (int step = 1; step <= kPacket + 5; ++step) {
        ds.prior();
        ASSERT_EQ(id(), idText(5000 + 10 * step)) << step;
    }
    EXPECT_EQ(ds.recNo(), place(5000 + 10 * (kPacket + 5)) + 1);
    EXPECT_EQ(ds.moveBy(2 * kPacket + 10), 2 * kPacket + 10);
    EXPECT_EQ(id(), idText(5000 - 10 * (kPacket + 5)));
    // The first packet, the row entered at, two packets before it and two after it.
    EXPECT_LE(table.rowsRead, 5 * kPacket + 1);
    // The ends are still read from the ends.
    ds.last();
    EXPECT_EQ(id(), idText(10));
    EXPECT_EQ(ds.recNo(), kRows);
    EXPECT_LE(table.rowsRead, 7 * kPacket);
    EXPECT_EQ(walk(), stored());
    EXPECT_TRUE(ds.allRowsFetched());
}

// Moves across the places that stand for the rows on either side of the row entered at, and to the
// last row, without counting the list: the rows come in their places and the list is whole, on a
// list just opened and on one whose last rows were read first.
TEST_F(MiddleEntry, MovesAroundARowEnteredAtNeedNoCount)
{
    for (const bool endFirst : {false, true}) {
        SCOPED_TRACE(endFirst ? "the end read first" : "a list just opened");
        ds.close();
        table = Table::filled(kRows);
        ds.open();
        if (endFirst) {
            ds.last();
            EXPECT_EQ(id(), idText(10));
        }
        ASSERT_TRUE(ds.locate(kId, idText(5000)));
        for (int step = 1; step <= kPacket + 5; ++step) {
            ds.prior();
            ASSERT_EQ(id(), idText(5000 + 10 * step)) << step;
        }
        for (int step = -kPacket - 4; step <= kPacket + 5; ++step) {
            ds.next();
            ASSERT_EQ(id(), idText(5000 - 10 * step)) << step;
        }
        ds.last();
        EXPECT_EQ(id(), idText(10));
        ds.prior();
        EXPECT_EQ(id(), idText(20));
        EXPECT_EQ(table.counts, 0);
        EXPECT_LE(table.rowsRead, 7 * kPacket + 1);
        EXPECT_FALSE(ds.allRowsFetched());
        QStringList back;
        for (ds.last(); !ds.bof(); ds.prior())
            back.prepend(id());
        EXPECT_EQ(back, stored());
        EXPECT_TRUE(ds.allRowsFetched());
        EXPECT_EQ(ds.recordCount(), kRows);
    }
}

TEST_F(MiddleEntry, ALocateOfAKeyNotThereReadsLittleAndStays)
{
    ds.next();
    const QString at = id();
    const int read = table.rowsRead;
    EXPECT_FALSE(ds.locate(kId, idText(5005)));
    EXPECT_EQ(id(), at);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_LE(table.rowsRead - read, kPacket);
    // Past the last row and before the first.
    EXPECT_FALSE(ds.locate(kId, idText(5)));
    EXPECT_FALSE(ds.locate(kId, idText(10005)));
    EXPECT_EQ(id(), at);
    EXPECT_LE(table.rowsRead - read, 3 * kPacket);
    EXPECT_EQ(walk(), stored());
}

// Entries in any order, each between pieces already read: every row is once in the list, in its
// place, and the pieces join as they meet.
TEST_F(MiddleEntry, SeveralEntriesJoinIntoOneList)
{
    for (const int key : {3000, 7000, 5000, 9000, 1000, 5510, 9990, 20}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(ds.locate(kId, idText(key)));
        EXPECT_EQ(id(), idText(key));
        EXPECT_EQ(ds.recNo(), place(key) + 1);
        ds.prior();
        EXPECT_EQ(id(), idText(key == 10000 ? key : key + 10));
        ds.next();
        ds.next();
        EXPECT_EQ(id(), idText(key == 10 ? key : key - 10));
    }
    EXPECT_LT(table.rowsRead, kRows);
    EXPECT_EQ(walk(), stored());
    EXPECT_LT(table.rowsRead, kRows + 20 * kPacket);
    EXPECT_EQ(ds.recordCount(), kRows);
}

// Another workstation adds and removes rows on both sides of the row entered at, in places not
// read yet and in places read already: the list ends as the table is (rows passed by a read stay
// as read), each row once, and the current row stays itself.
TEST_F(MiddleEntry, RowsAddedAndRemovedAroundTheEntryJoinByKey)
{
    ASSERT_TRUE(ds.locate(kId, idText(5000)));
    ds.next();
    const QString current = id();
    table.add(7005);    // before it, unread
    table.add(5005);    // just before it, unread
    table.add(3005);    // after it, unread
    table.add(4985);    // after it, in the packet read already: not seen by this list
    table.remove(8000); // before it, unread
    table.remove(2000); // after it, unread
    table.remove(4950); // after it, read already: stays as read
    table.remove(5000); // the row entered at, read already: stays as read
    ds.fetchAll();
    EXPECT_EQ(id(), current);
    QStringList expected = stored();
    expected.removeAll(idText(4985));
    expected.insert(expected.indexOf(idText(4960)) + 1, idText(4950));
    expected.insert(expected.indexOf(idText(4990)), idText(5000));
    EXPECT_EQ(walk(), expected);
    EXPECT_EQ(ds.recordCount(), expected.size());
}

// The row entered at was removed before the entry: it is not found, the list is unchanged.
TEST_F(MiddleEntry, ARowRemovedBeforeTheEntryIsNotFound)
{
    table.remove(5000);
    EXPECT_FALSE(ds.locate(kId, idText(5000)));
    EXPECT_EQ(id(), idText(10000));
    EXPECT_EQ(walk(), stored());
}

TEST_F(MiddleEntry, EditsSumsAndCancelOnAListEnteredInTheMiddle)
{
    Aggregate *total = ds.addAggregate(QStringLiteral("TOTAL"), QStringLiteral("sum(AMT)"));
    ds.close();
    ds.open();
    ASSERT_TRUE(ds.locate(kId, idText(5000)));
    ds.edit();
    ds.fieldByName(QStringLiteral("AMT"))->setAsFloat(5010);
    ds.post();
    EXPECT_EQ(id(), idText(5000));
    const double all = 10.0 * kRows * (kRows + 1) / 2;
    EXPECT_DOUBLE_EQ(total->value().toDouble(), all + 10); // every row once, the edit counted
    EXPECT_TRUE(ds.allRowsFetched());
    ds.cancelUpdates();
    EXPECT_DOUBLE_EQ(total->value().toDouble(), all);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("AMT"))->asFloat(),
              ds.fieldByName(kId)->asString().mid(1).toDouble());
    EXPECT_EQ(walk(), stored());
}

TEST_F(MiddleEntry, DeleteAndInsertWhereTheListWasEntered)
{
    ASSERT_TRUE(ds.locate(kId, idText(5000)));
    ds.deleteRecord();
    EXPECT_EQ(id(), idText(4990));
    ds.insert();
    ds.fieldByName(kId)->setAsString(QStringLiteral("NEW"));
    ds.post();
    EXPECT_EQ(id(), QStringLiteral("NEW"));
    EXPECT_EQ(ds.recNo(), place(5000) + 1);
    ds.prior();
    EXPECT_EQ(id(), idText(5010));
    QStringList expected = stored();
    expected.replace(place(5000), QStringLiteral("NEW"));
    EXPECT_EQ(walk(), expected);
}

// A keyed re-read while on a row of the middle enters the list there again; a row gone meanwhile
// gives its place to the row that followed it.
TEST_F(MiddleEntry, ARefreshInTheMiddleEntersThereAgain)
{
    struct Case
    {
        const char *name;
        int current;
        bool removed;
        int expected;
    };
    const Case cases[] = {
        {"the row is still there", 5000, false, 5000},
        {"the row is gone: the one that followed it", 5000, true, 4990},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ds.close();
        table = Table::filled(kRows);
        ds.open();
        ASSERT_TRUE(ds.locate(kId, idText(c.current)));
        table.add(7005);
        table.remove(3000);
        if (c.removed)
            table.remove(c.current);
        table.rowsRead = 0;
        ds.refresh();
        EXPECT_EQ(id(), idText(c.expected));
        EXPECT_LE(table.rowsRead, 4 * kPacket);
        EXPECT_EQ(ds.recNo(), place(c.expected) + 1);
        EXPECT_EQ(walk(), stored());
    }
}

// A grid over a list entered in the middle has a row for every place; the row entered at is the
// current one where the list says it stands.
TEST_F(MiddleEntry, AGridShowsTheRowEnteredAtInItsPlace)
{
    DataSource source;
    source.setDataSet(&ds);
    DataSetModel model(&source);
    ASSERT_TRUE(ds.locate(kId, idText(5000)));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(model.data(model.index(place(5000), 0)).toString(), idText(5000));
    EXPECT_EQ(model.data(model.index(place(5000) - 3, 0)).toString(), idText(5030));
    EXPECT_EQ(model.data(model.index(kRows - 1, 0)).toString(), idText(10));
    EXPECT_LE(table.rowsRead, 5 * kPacket);
}

// A list nobody edits here (a lookup dialog's) searched by a prefix or by another column: the source
// finds the first row that matches, in the list's order, and the list is entered at it.
TEST_F(MiddleEntry, OtherSearchesOfAListNobodyEditsAskTheSource)
{
    struct Case
    {
        const char *name;
        const char *field;
        QVariant value;
        ClientDataSet::LocateOptions options;
        int expected; // the ID found, 0: none
    };
    const Case cases[] = {
        {"a prefix: the first row with it in the list's order", "ID", QStringLiteral("B0050"),
         ClientDataSet::PartialKey, 5090},
        {"a prefix in other capitals", "ID", QStringLiteral("b0050"),
         ClientDataSet::PartialKey | ClientDataSet::CaseInsensitive, 5090},
        {"a prefix no row has", "ID", QStringLiteral("B0050X"), ClientDataSet::PartialKey, 0},
        {"another column", "AMT", 4000.0, {}, 4000},
    };
    ds.setReadOnly(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ds.close();
        table = Table::filled(kRows);
        ds.open();
        ds.next();
        EXPECT_EQ(ds.locate(QString::fromLatin1(c.field), c.value, c.options), c.expected != 0);
        EXPECT_EQ(id(), idText(c.expected != 0 ? c.expected : 9990));
        EXPECT_EQ(table.searches, 1);
        EXPECT_LE(table.rowsRead, kPacket + 1);
        if (c.expected != 0) {
            EXPECT_EQ(ds.recNo(), place(c.expected) + 1);
            ds.prior();
            EXPECT_EQ(id(), idText(c.expected + 10));
        }
        EXPECT_EQ(walk(), stored());
    }
}

// Without the source's answers, or for a key that is not the list's whole key, the list is read
// from the front as before.
TEST(MiddleEntryFallback, OtherLocatesReadFromTheFront)
{
    struct Case
    {
        const char *name;
        bool middle;
        ClientDataSet::LocateOptions options;
    };
    const Case cases[] = {
        {"no answers", false, {}},
        {"a partial key", true, ClientDataSet::PartialKey},
        {"case-insensitive", true, ClientDataSet::CaseInsensitive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table table = Table::filled(kRows);
        ClientDataSet ds;
        ds.setPacketRecords(kPacket);
        ds.setKeyFieldNames(kId);
        ds.open(std::make_unique<TableResult>(table, false, Answers{true, c.middle}));
        ASSERT_TRUE(ds.locate(kId, idText(5000), c.options));
        EXPECT_EQ(ds.recNo(), kRows / 2 + 1);
        EXPECT_EQ(table.entries, 0);
        EXPECT_GE(ds.fetchedRecordCount(), kRows / 2);
    }
}

} // namespace
