// Copying the whole content of another data set.
#include "TestData.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::test::columnTexts;
using platform::test::EventLog;
using platform::test::linesResult;

namespace {

// Copies one ClientDataSet into another with copyFrom and compares fields, row order and events.
// The target goes through the same events as an ordinary open, preceded by the close events if it
// was open. Later edits on either side are checked for leaking into the other, and a closed source
// is refused.
TEST(CopyTest, TheCopyHasTheSourcesFieldsAndRowsInItsOrder)
{
    ClientDataSet source("CDS_InstorageSub");
    source.open(linesResult());
    source.fieldByName("AMT")->setDisplayLabel(QString::fromUtf8("金額"));
    source.last();
    source.edit();
    source.fieldByName("AMT")->setAsFloat(999); // pending, not stored: not copied

    ClientDataSet copy("CDS_CheckSub");
    EventLog events(copy);
    copy.copyFrom(source);
    EXPECT_EQ(events.take(), QStringList({"BeforeOpen", "AfterOpen", "AfterScroll"}));
    ASSERT_EQ(copy.fieldCount(), 5);
    EXPECT_EQ(copy.field(2)->size(), 10);
    EXPECT_EQ(copy.fieldByName("AMT")->displayLabel(), QString::fromUtf8("金額"));
    EXPECT_EQ(columnTexts(copy, "AMT"), QStringList({"100", "", "50.4"}));
    // The source stood on its last row; the copy starts on the first all the same.
    EXPECT_EQ(copy.recNo(), 1);

    // The copy is independent and its change log starts with the copied rows.
    copy.deleteRecord();
    // The delete of a1 is undone, which shows that the copied rows are the state the copy's log
    // goes back to.
    copy.cancelUpdates();
    EXPECT_EQ(columnTexts(copy, "KEYINTIME"), QStringList({"a1", "a2", "a3"}));
    source.cancel();
    EXPECT_EQ(source.recordCount(), 3);
    // An edit of the copy leaves the source's row as it was, and the other way round.
    copy.edit();
    // Source and copy change different columns of the same first row, so a shared row would show
    // up in either check.
    copy.fieldByName("PROD_NAME")->setAsString("copy");
    copy.post();
    source.first();
    source.edit();
    source.fieldByName("AMT")->setAsFloat(7);
    source.post();
    EXPECT_EQ(columnTexts(source, "PROD_NAME").first(), QString::fromUtf8("蘋果"));
    EXPECT_EQ(columnTexts(copy, "AMT").first(), "100");
    EXPECT_EQ(columnTexts(copy, "PROD_NAME").first(), "copy");
}

TEST(CopyTest, CopyingReplacesAnOpenContentAndFollowsPersistentFields)
{
    ClientDataSet source("CDS_Source");
    source.open(linesResult());
    ClientDataSet target("CDS_InstorageSub");
    target.addField("amt", FieldType::Float)->setDisplayFormat("#,#0.00");
    target.addField("KEYINTIME", FieldType::String, 20);
    // Gives the target rows of its own, so that the copy has to replace them: "old" must be gone
    // afterwards.
    target.open(std::make_unique<MemoryResult>(
        QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20}, {"AMT", FieldType::Float, 0}},
        QList<QVariantList>{{"old", 1.0}}));
    EventLog events(target);
    target.copyFrom(source);
    EXPECT_EQ(events.take(),
              QStringList({"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll"}));
    // The source has five fields, but the target's two persistent ones decide what it takes over,
    // and they keep their display format.
    ASSERT_EQ(target.fieldCount(), 2);
    EXPECT_EQ(columnTexts(target, "KEYINTIME"), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(target.fieldByName("AMT")->displayText(), "100.00");
}

TEST(CopyTest, TheOrderedRowsAreCopiedInTheirOrder)
{
    ClientDataSet source("CDS_Source");
    source.open(linesResult());
    source.setIndexFieldNames("PROD_NAME");
    ClientDataSet copy("CDS_Copy");
    copy.copyFrom(source);
    // The copy follows the order the index gives, not the order of loading. That order puts 香蕉
    // before 蘋果, which is not the order of their code points.
    EXPECT_EQ(columnTexts(copy, "KEYINTIME"), QStringList({"a3", "a2", "a1"}));
}

TEST(CopyTest, AClosedDataSetCannotBeCopied)
{
    ClientDataSet source("CDS_Source");
    ClientDataSet copy("CDS_Copy");
    EXPECT_THROW(copy.copyFrom(source), DataSetError);
    // The refused copy must leave the target closed, not open and empty.
    EXPECT_FALSE(copy.isActive());
}

} // namespace
