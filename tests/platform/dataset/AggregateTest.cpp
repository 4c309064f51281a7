// Sums kept by the data set as rows are posted, deleted, cancelled and reloaded.
#include "platform/dataset/Aggregate.h"

#include "TestData.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::linesResult;

namespace {

// Runs the sum over the AMT values 100, null and 50.4 of linesResult(). The aggregate is added
// while the data set is closed, and the same pointer is read after opening and after each change,
// so it has to stay valid throughout.
class AggregateTest : public ::testing::Test
{
protected:
    void SetUp() override { total = ds.addAggregate("SUB_Total", "sum(AMT)"); }

    // Reaches the value of the current record, so the cursor position decides which line a test
    // changes.
    Field &amt() { return *ds.fieldByName("AMT"); }

    ClientDataSet ds{"CDS_InstorageSub"};
    Aggregate *total = nullptr;
};

TEST_F(AggregateTest, NullsAreLeftOutAndTheSumFollowsEveryPostDeleteAndCancel)
{
    EXPECT_TRUE(total->isNull()); // closed
    ds.open(linesResult());
    EXPECT_EQ(total->value(), QVariant(150.4)); // 100 + null + 50.4

    // The steps build on each other and must keep their order. The first edits line one: 1000 +
    // 50.4 = 1050.4. Clearing it leaves 50.4, the new line makes 50.5, and deleting that line
    // gives 50.4 again.
    const struct
    {
        const char *what;
        std::function<void()> action;
        double sum;
    } steps[] = {
        {"edit not yet posted",
         [&] {
             ds.edit();
             amt().setAsFloat(1000);
         },
         150.4},
        {"post", [&] { ds.post(); }, 1050.4},
        {"edit cancelled",
         [&] {
             ds.edit();
             amt().setAsFloat(1);
             ds.cancel();
         },
         1050.4},
        {"value cleared",
         [&] {
             ds.edit();
             amt().clear();
             ds.post();
         },
         50.4},
        {"new line",
         [&] {
             ds.append();
             amt().setAsFloat(0.1);
             ds.post();
         },
         50.5},
        {"new line cancelled",
         [&] {
             ds.append();
             amt().setAsFloat(7);
             ds.cancel();
         },
         50.5},
        {"delete",
         [&] {
             ds.last();
             ds.deleteRecord();
         },
         50.4},
    };
    for (const auto &s : steps) {
        s.action();
        EXPECT_EQ(total->asFloat(), s.sum) << s.what;
    }
}

TEST_F(AggregateTest, TheSumIsNullWhenNoRowHasAValue)
{
    ds.open(test::emptyLinesResult());
    EXPECT_TRUE(total->isNull());
    EXPECT_EQ(total->asFloat(), 0);
    ds.append();
    ds.fieldByName("PROD_ID")->setAsString("P");
    ds.post();
    EXPECT_TRUE(total->isNull()); // a line without AMT
    ds.edit();
    // Zero is a value, unlike null, so the sum becomes 0.0 instead of staying null.
    amt().setAsFloat(0);
    ds.post();
    EXPECT_EQ(total->value(), QVariant(0.0));
    ds.deleteRecord();
    EXPECT_TRUE(total->isNull());
}

TEST_F(AggregateTest, TheSumAfterChangesEqualsTheSumOfTheRemainingValues)
{
    ds.open(linesResult());
    ds.deleteRecord(); // 100 goes
    EXPECT_EQ(total->asFloat(), 50.4);
    for (int i = 0; i < 10; ++i) {
        ds.append();
        amt().setAsFloat(0.1);
        ds.post();
    }
    // The comparison is exact. Adding 0.1 ten times in plain doubles gives 0.9999999999999999, so
    // rounding errors must not pile up in the sum.
    EXPECT_EQ(total->asFloat(), 51.4);
}

TEST_F(AggregateTest, CancellingTheUpdatesRestoresTheSumAsLoaded)
{
    ds.open(linesResult());
    ds.deleteRecord();
    ds.append();
    amt().setAsFloat(3);
    ds.post();
    // Takes back posted changes too: the deleted 100 returns and the posted 3 goes.
    ds.cancelUpdates();
    EXPECT_EQ(total->asFloat(), 150.4);
}

TEST_F(AggregateTest, AnAggregateAddedWhileOpenIsComputedAtOnce)
{
    ds.open(linesResult());
    // Case and blanks in the expression do not matter.
    Aggregate *qty = ds.addAggregate("SUB_QTY", "SUM( qty )");
    EXPECT_EQ(qty->asFloat(), 6);
    EXPECT_EQ(ds.aggregateByName("sub_qty"), qty);
}

TEST_F(AggregateTest, OnlySumsOfStoredNumberFieldsAreAccepted)
{
    // Refused while still closed, so the expression alone is enough to reject it.
    EXPECT_THROW(ds.addAggregate("X", "avg(AMT)"), DataSetError);
    ds.open(linesResult());
    EXPECT_THROW(ds.addAggregate("X", "sum(PROD_ID)"), DataSetError);
    EXPECT_THROW(ds.addAggregate("Y", "sum(NO_SUCH)"), DataSetError);
    // A refused aggregate leaves nothing behind under its name.
    EXPECT_EQ(ds.findAggregate("X"), nullptr);
    EXPECT_THROW(ds.aggregateByName("X"), DataSetError);
}

} // namespace
