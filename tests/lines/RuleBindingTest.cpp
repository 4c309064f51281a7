// The rules of one line event, installed in either order: the duplicate-product check, the post
// rule and the totals all bind the line list's post events, and none of them drops another.
#include "LineListFixture.h"
#include "lines/DuplicateProductCheck.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using testlines::LineListFixture;

namespace {

TEST(RuleBindingTest, TheDuplicateCheckAndThePostRuleBothRunWhicheverIsInstalledFirst)
{
    for (const bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "check installed first" : "check installed last");
        LineListFixture f;
        f.settings.PROD_CODE = 2;
        f.settings.INPDLINE = 1;
        lines::DuplicateProductCheck duplicates(f.lineList, f.settings, f.prompter);
        if (checkFirst)
            duplicates.install();
        f.bind(); // the post rule, then the totals
        if (!checkFirst)
            duplicates.install();

        f.lineList.append();
        f.assign({{"TEMPPRODID", QStringLiteral("P1")}, {"B_PRICE", 30.0}, {"V_QTY", 2.0}, {"QTY", 2.0},
                  {"OLD_QTY", 5.0}});
        f.lineList.post();
        // The post rule derived the stored values, the totals followed the stored line.
        EXPECT_EQ(f.mismatches(false, {{"AMT", 60.0}, {"NEW_QTY", 3.0}}), QStringList());
        EXPECT_EQ(f.mismatches(true, {{"TOTAL_AMT", 60.0}}), QStringList());

        // The same product again is refused before the post rule derives anything from it.
        f.lineList.append();
        f.assign({{"TEMPPRODID", QStringLiteral("P1")}, {"B_PRICE", 10.0}, {"V_QTY", 1.0}, {"QTY", 1.0},
                  {"OLD_QTY", 5.0}});
        EXPECT_THROW(f.lineList.post(), platform::Abort);
        EXPECT_EQ(f.prompter.texts(), QStringList({QStringLiteral("商品不可重複輸入..!")}));
        EXPECT_EQ(f.lineList.state(), platform::DataSetState::Insert);
        EXPECT_EQ(f.mismatches(false, {{"NEW_QTY", QVariant()}}), QStringList());
        EXPECT_EQ(f.lineList.recordCount(), 1);
        EXPECT_EQ(f.mismatches(true, {{"TOTAL_AMT", 60.0}}), QStringList());
    }
}

} // namespace
