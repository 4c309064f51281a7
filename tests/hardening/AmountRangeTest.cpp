// Amounts beyond the 32-bit range of RoundToInt: a whole-number line amount or a bill total that
// RoundToInt would store as 0 is refused with a message instead, the line or the header staying in
// editing with what was typed. Values just inside the range still post. Through the form's logic
// on the demo, such a bill is not written at all.
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "LineListFixture.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "lines/BillTotals.h"
#include "lines/LineRules.h"
#include "lines/RoundToInt.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <gtest/gtest.h>
#include <limits>

using testlines::FieldValue;
using testlines::LineListFixture;

namespace {

// Rounding goes half away from zero, so the limits sit at a half beyond each end of the 32-bit
// range: 2147483647.4 rounds to 2147483647 and fits, 2147483647.5 rounds to 2147483648 and does
// not. On the negative side -2147483648.4 still fits while -2147483648.5 becomes -2147483649.
// Infinity and NaN have no integer value and must be answered with false too.
TEST(RoundsIntoIntTest, TellsTheValuesRoundToIntCannotHold)
{
    const struct
    {
        double value;
        bool fits;
    } cases[] = {
        {0, true},
        {2147483647.4, true},
        {2147483647.5, false},
        {-2147483648.4, true},
        {-2147483648.5, false},
        {1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lines::RoundsIntoInt(c.value), c.fits) << c.value;
}

// V_PRICE times V_QTY gives the amount, and the rounded product is what must fit. Neither factor
// needs to be out of range itself: 1e6 times 3000 is 3,000,000,000, above 2147483647. The first
// three cases use quantity 1, so the price alone places the amount at the limit.
TEST(AmountRangeTest, AWholeNumberLineAmountBeyondTheRangeIsRefused)
{
    const struct
    {
        const char *name;
        double price, qty;
        bool refused;
        // Compared only for cases that post; the 0 in the refused rows is a filler.
        double amt; // when posted
    } cases[] = {
        {"just inside", 2147483647.4, 1, false, 2147483647},
        {"lowest", -2147483648.4, 1, false, -2147483648.0},
        {"just beyond", 2147483647.5, 1, true, 0},
        {"large product", 1e6, 3000, true, 0},
        {"negative", -1e6, 3000, true, 0},
        {"huge quantity", 1, 1e300, true, 0},
    };
    for (const auto &c : cases) {
        // A new fixture for each case keeps the messages and records of one case out of the next
        // one's checks.
        LineListFixture f;
        // With 1 the line amount is rounded to a whole number, which is what brings the 32-bit
        // limit into play; under 0 the same product is kept exactly, as the next test shows.
        f.settings.TOTAL_KIND = 1;
        f.settings.PROD_CODE = 2; // no unit arithmetic: only the amount rounding is at work
        f.bind();
        f.lineList.append();
        const QList<FieldValue> entered = {{"V_PRICE", c.price}, {"V_QTY", c.qty}};
        f.assign(entered);
        if (c.refused) {
            // The refusal must stop the post before the record is stored: the list stays in Insert
            // with a count of 0, and comparing the whole message list proves that the clerk is
            // told exactly once.
            EXPECT_THROW(f.lineList.post(), platform::Abort) << c.name;
            EXPECT_EQ(f.prompter.texts(), QStringList{lines::LineRules::amountOutOfRangeMessage()}) << c.name;
            EXPECT_EQ(f.lineList.state(), platform::DataSetState::Insert) << c.name;
            EXPECT_EQ(f.lineList.recordCount(), 0) << c.name;
            EXPECT_EQ(f.mismatches(false, entered), QStringList()) << c.name << ": the entries are kept";
        } else {
            EXPECT_NO_THROW(f.lineList.post()) << c.name;
            EXPECT_TRUE(f.prompter.texts().isEmpty()) << c.name;
            EXPECT_EQ(f.mismatches(false, {{"AMT", c.amt}}), QStringList()) << c.name;
        }
    }
}

// Counterpart of the "large product" case: the same 1e6 times 3000 posts as 3e9 because no
// whole-number rounding takes place. A range check applied regardless of TOTAL_KIND would break
// this.
TEST(AmountRangeTest, TheSameLineUnderExactAmountsPostsWithItsAmount)
{
    LineListFixture f;
    f.settings.TOTAL_KIND = 0;
    f.settings.PROD_CODE = 2;
    f.bind();
    f.lineList.append();
    f.assign({{"V_PRICE", 1e6}, {"V_QTY", 3000.0}});
    EXPECT_NO_THROW(f.lineList.post());
    EXPECT_EQ(f.mismatches(false, {{"AMT", 3e9}}), QStringList());
}

// The bill post's last step after lines whose sums or whose header values leave the range.
TEST(AmountRangeTest, ABillPostWithATotalBeyondTheRangeIsRefused)
{
    // Each refused row pushes a different figure out of range. In "total with tax beyond" the
    // subtotal 2,100,000,000 fits, but with 5% tax it becomes 2,205,000,000. "largest subtotal"
    // uses the tax-exempt kind "2" so that no tax lifts 2147483647 over the limit.
    const struct
    {
        const char *name;
        const char *taxKind;
        QList<double> amounts; // stored lines (exact amounts)
        // Paired with amounts by index, so both lists need the same length.
        QList<double> freeAmounts;
        // The discount is a percentage where 100 leaves the amount unchanged; an invalid QVariant
        // leaves the allowance without a value.
        QVariant idiscount, allowance, paid;
        bool refused;
        // Last member with a default, so only the two tax-rate rows have to name it. A rate of -1
        // makes the divisor 1 + rate zero.
        double taxIn = 0.05;
    } cases[] = {
        {"in range", "0", {1000, 2000}, {0, 0}, 100.0, QVariant(), 0.0, false},
        {"largest subtotal", "2", {2147483647}, {0}, 100.0, QVariant(), 0.0, false},
        {"subtotal beyond", "0", {2e9, 2e9}, {0, 0}, 100.0, QVariant(), 0.0, true},
        {"negative subtotal beyond", "1", {-3e9}, {0}, 100.0, QVariant(), 0.0, true},
        {"tax-free part beyond", "0", {3e9}, {3e9}, 100.0, QVariant(), 0.0, true},
        {"tax-exempt bill beyond", "2", {3e9}, {0}, 100.0, QVariant(), 0.0, true},
        {"total with tax beyond", "0", {2100000000}, {0}, 100.0, QVariant(), 0.0, true},
        {"huge discount percentage", "0", {1000}, {0}, 1e12, QVariant(), 0.0, true},
        {"huge allowance", "0", {1000}, {0}, 100.0, 1e12, 0.0, true},
        {"huge paid amount", "0", {1000}, {0}, 100.0, QVariant(), -1e12, true},
        {"tax rate of -1 (a tax-included total divided by 0)",
         "1",
         {1000},
         {0},
         100.0,
         QVariant(),
         0.0,
         true,
         -1},
        {"huge tax rate", "0", {1000}, {0}, 100.0, QVariant(), 0.0, true, 1e300},
    };
    for (const auto &c : cases) {
        LineListFixture f;
        f.settings.PROD_CODE = 2;
        f.settings.TOTAL_KIND = 0;
        f.settings.TAX_IN = c.taxIn;
        f.bind();
        f.header("TAX_KIND")->setAsString(QString::fromLatin1(c.taxKind));
        f.header("IDISCOUNT")->setValue(c.idiscount);
        for (qsizetype i = 0; i < c.amounts.size(); ++i)
            f.addStoredLine(c.amounts[i], c.freeAmounts[i]);
        f.header("TOTAL_DISCOUNT2")->setValue(c.allowance);
        f.header("PAYED_AMT")->setValue(c.paid);
        // Drops whatever was recorded while the bill was being filled in, so the checks below see
        // only the messages of billPostStep().
        f.prompter.clear();
        if (c.refused) {
            EXPECT_THROW(f.totals->billPostStep(), platform::Abort) << c.name;
            EXPECT_EQ(f.prompter.texts(), QStringList{lines::BillTotals::totalOutOfRangeMessage()}) << c.name;
            EXPECT_TRUE(f.headerList.isEditing()) << c.name;
        } else {
            EXPECT_NO_THROW(f.totals->billPostStep()) << c.name;
            EXPECT_TRUE(f.prompter.texts().isEmpty()) << c.name;
            // A total that overflowed would be stored as 0, so a nonzero value shows that the
            // accepted bill kept a real total.
            EXPECT_NE(f.header("TOTAL_MONEY")->asFloat(), 0) << c.name;
        }
    }
}

// A refused step must leave nothing behind that blocks the next one. After the correction the
// total is 300, 5% tax makes it 315, and with nothing paid SURPLUS is -315.
TEST(AmountRangeTest, ABillWithinTheRangeAfterAnOverflowingOneStillPosts)
{
    LineListFixture f;
    f.settings.PROD_CODE = 2;
    f.settings.TOTAL_KIND = 0;
    f.bind();
    f.addStoredLine(3e9);
    EXPECT_THROW(f.totals->billPostStep(), platform::Abort);
    // The clerk corrects the line: the totals are recomputed and the post goes through.
    f.lineList.edit();
    f.line("B_PRICE")->setAsFloat(300);
    f.lineList.post();
    f.prompter.clear();
    EXPECT_NO_THROW(f.totals->billPostStep());
    EXPECT_EQ(f.mismatches(true, {{"TOTAL_AMT", 300.0}, {"TOTAL_MONEY", 315.0}, {"SURPLUS", -315.0}}),
              QStringList());
}

// Through the form's logic: a line of 3,000,000,000 under exact amounts is stored in the form,
// but "儲存F8" refuses the bill and nothing reaches the database.
TEST(AmountRangeTest, TheFormRefusesToSaveABillWhoseTotalLeavesTheRange)
{
    using Button = baseform::BaseDataFormLogic::Button;
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::build({hostDir, false});
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    billtest::DbProbe db(params);

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(hostDir, prompter, settings);
    form.FormShow();
    // Precondition of the scenario: under whole-number amounts the line itself would be refused at
    // its post, and the save would never be reached.
    ASSERT_EQ(settings.TOTAL_KIND, 0);
    platform::ClientDataSet &header = form.dataSets().CDS_Instorage;
    platform::ClientDataSet &lines = form.dataSets().CDS_InstorageSub;
    auto set = [](platform::ClientDataSet &d, const char *f, const QVariant &v) {
        d.fieldByName(QString::fromLatin1(f))->setValue(v);
    };
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER");
    // The demo may already hold bills, so later counts are compared with this one rather than with
    // a fixed number.
    const int before = db.scalar(countSql).toInt();

    ASSERT_TRUE(form.click(Button::New)) << prompter.texts().join(u'|').toStdString();
    set(header, "PROVIDER_ID", QStringLiteral("F001"));
    set(header, "STOCK_ID", QStringLiteral("W01"));
    set(header, "TAX_KIND", QStringLiteral("0"));
    form.viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
    lines.append();
    set(lines, "TEMPPRODID", QStringLiteral("10010101"));
    set(lines, "V_QTY", 3e9);
    set(lines, "V_PRICE", 1.0);
    // Quantity 3e9 at price 1 posts without complaint here; the limit is met only when the bill's
    // total is formed on saving.
    lines.post();
    ASSERT_EQ(lines.recordCount(), 1);
    prompter.clear();

    // At this level the refusal arrives as a false return, not as an exception.
    EXPECT_FALSE(form.click(Button::Save));
    EXPECT_EQ(prompter.texts(), QStringList{lines::BillTotals::totalOutOfRangeMessage()});
    EXPECT_EQ(header.state(), platform::DataSetState::Insert) << "the bill stays in the form";
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("AMT"))->asFloat(), 3e9);
    EXPECT_EQ(db.scalar(countSql).toInt(), before) << "nothing was written";

    // Corrected, the same bill saves.
    lines.edit();
    set(lines, "V_QTY", 3.0);
    lines.post();
    prompter.clear();
    // Saving from the same form, without starting a new bill, shows that the refused attempt left
    // it usable; the count then rises by exactly one.
    EXPECT_TRUE(form.click(Button::Save)) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(db.scalar(countSql).toInt(), before + 1);
}

} // namespace
