// Cancelling every update since the rows were loaded.
#include "TestData.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::columnTexts;
using platform::test::linesResult;

namespace {

// Runs changes through a ClientDataSet and checks that cancelUpdates brings back the rows as they
// were loaded. A table pairs a name with a change function, and one loop applies each change to a
// newly opened data set before cancelling and comparing four columns with the loaded texts. Two
// further tests cover the reach of the log, which starts over at an open, and the row number left
// afterwards.
TEST(ChangeLogTest, CancelUpdatesRestoresTheRowsAsLoadedAfterInsertEditAndDelete)
{
    const struct
    {
        const char *what;
        std::function<void(ClientDataSet &)> change;
    } cases[] = {
        {"insert",
         [](ClientDataSet &ds) {
             ds.insert();
             ds.fieldByName("KEYINTIME")->setAsString("x");
             ds.post();
         }},
        {"edit",
         [](ClientDataSet &ds) {
             ds.last();
             ds.edit();
             ds.fieldByName("AMT")->setAsFloat(1);
             ds.post();
         }},
        {"delete",
         [](ClientDataSet &ds) {
             ds.next();
             ds.deleteRecord();
         }},
        {"the same row edited twice",
         [](ClientDataSet &ds) {
             // The cursor stands on a1 after the open, so both edits hit that row. Cancelling has
             // to give back the loaded values, not the state between the two posts.
             ds.edit();
             ds.fieldByName("PROD_NAME")->setAsString("first");
             ds.post();
             ds.edit();
             ds.fieldByName("PROD_ID")->setAsString("second");
             ds.fieldByName("AMT")->clear();
             ds.post();
         }},
        {"all of them",
         [](ClientDataSet &ds) {
             // Deleting a1 makes a2 current, so the edit changes a2.
             ds.deleteRecord();
             ds.edit();
             ds.fieldByName("PROD_ID")->setAsString("changed");
             ds.post();
             ds.append();
             ds.fieldByName("KEYINTIME")->setAsString("y");
             ds.post();
             // This row is left unposted, so cancelUpdates also has to end the Insert state for
             // the Browse check to hold.
             ds.append();
             ds.fieldByName("KEYINTIME")->setAsString("pending");
         }},
    };
    for (const auto &c : cases) {
        // A data set per case keeps one case's log out of the next.
        ClientDataSet ds("CDS_InstorageSub");
        ds.open(linesResult());
        c.change(ds);
        ds.cancelUpdates();
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.what;
        EXPECT_EQ(columnTexts(ds, "KEYINTIME"), QStringList({"a1", "a2", "a3"})) << c.what;
        EXPECT_EQ(columnTexts(ds, "PROD_ID"), QStringList({"P1", "P2", "P3"})) << c.what;
        EXPECT_EQ(columnTexts(ds, "AMT"), QStringList({"100", "", "50.4"})) << c.what;
        EXPECT_EQ(columnTexts(ds, "PROD_NAME"),
                  QStringList({QString::fromUtf8("蘋果"), QString::fromUtf8("香蕉"), "Apple"}))
            << c.what;
    }
}

TEST(ChangeLogTest, TheLogStartsAgainAtEveryOpen)
{
    ClientDataSet ds("CDS_InstorageSub");
    ds.open(linesResult());
    ds.deleteRecord();
    ds.close();
    ds.open(test::emptyLinesResult());
    ds.append();
    ds.fieldByName("KEYINTIME")->setAsString("x");
    ds.post();
    // Were the first open's delete still logged, a1 would come back here into an empty result.
    ds.cancelUpdates();
    EXPECT_TRUE(ds.isEmpty());
}

TEST(ChangeLogTest, CancelUpdatesKeepsTheRowNumberWhereItCan)
{
    ClientDataSet ds("CDS_InstorageSub");
    ds.open(linesResult());
    ds.last();
    ds.append();
    ds.fieldByName("KEYINTIME")->setAsString("x");
    ds.post();
    EXPECT_EQ(ds.recNo(), 4);
    ds.cancelUpdates();
    // Row 4 was the appended one. With three rows left, the number falls back to 3, the last row.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.fieldByName("KEYINTIME")->asString(), "a3");
}

} // namespace
