// The header totals: each tax kind's arithmetic with its rounding, the discount amount, the bill
// post's unpaid amount, the tax-kind switch under its three conditions, and deleting lines.
#include "LineListFixture.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using testlines::FieldValue;
using testlines::LineListFixture;

namespace {

// Checks the header totals by setting header fields, storing lines through LineListFixture and
// comparing the result with totals worked out by hand. The table test puts the tax kind, rate and
// percentage in place first, so that the lines stored afterwards are totalled under them. The
// other tests write single header fields or call a step of the totals object directly. Comparisons
// go through mismatches, where an empty list means agreement. A total of -1, which no case's lines
// would give, marks a field that must stay untouched.
const QVariant kEmpty;

// Lines stored on a bill being inserted (amount, tax-free amount), the tax kind, the tax rate and
// the payable percentage, and the totals that follow.
struct TotalsCase
{
    const char *name;
    QString taxKind;
    double taxIn;
    QVariant idiscount;
    // Each pair is the whole amount and the tax-free part contained in it: {250, 100} leaves 150
    // to be taxed.
    QList<std::pair<double, double>> lines;
    // Holds just the fields a case is about; TaxAddedWithoutRate, for example, leaves TFREE_AMT
    // out.
    QList<FieldValue> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TotalsCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TotalsCase &c, std::ostream *os)
{
    *os << c.name;
}

class BillTotalsByTaxKind : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(BillTotalsByTaxKind, FollowEveryStoredLine)
{
    const TotalsCase &c = GetParam();
    LineListFixture f;
    f.settings.PROD_CODE = 2;
    f.settings.TAX_IN = c.taxIn;
    f.header("TAX_KIND")->setAsString(c.taxKind);
    f.header("IDISCOUNT")->setValue(c.idiscount);
    // What a kind without arithmetic must leave alone.
    for (const char *name : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "TOTAL_DISCOUNT"})
        f.header(name)->setAsFloat(-1);
    f.bind();
    // The lines are stored one after another and the totals are compared once, after the last of
    // them.
    for (const auto &[amt, freeAmt] : c.lines)
        f.addStoredLine(amt, freeAmt);
    EXPECT_EQ(f.mismatches(true, c.expected), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BillTotalsByTaxKind,
    ::testing::Values(
        // Tax added: 7.5 goes up.
        TotalsCase{"TaxAdded",
                   QStringLiteral("0"),
                   0.05,
                   100.0,
                   {{100, 0}, {50.4, 0}},
                   {{"TFREE_AMT", 0.0},
                    {"TOTAL_AMT", 150.0},
                    {"TOTAL_TAX", 8.0},
                    {"TOTAL_MONEY", 158.0},
                    {"TOTAL_DISCOUNT", 0.0}}},
        TotalsCase{"TaxAddedWithTaxFreePart",
                   QStringLiteral("0"),
                   0.05,
                   100.0,
                   {{250, 100}, {50, 0}},
                   {{"TFREE_AMT", 100.0}, {"TOTAL_AMT", 200.0}, {"TOTAL_TAX", 10.0}, {"TOTAL_MONEY", 310.0}}},
        TotalsCase{"TaxAddedWithoutRate",
                   QStringLiteral("0"),
                   0,
                   100.0,
                   {{100, 0}, {50.4, 0}},
                   {{"TOTAL_AMT", 150.0}, {"TOTAL_TAX", 0.0}, {"TOTAL_MONEY", 150.0}}},
        // Tax included: the subtotal is what is left after the tax and the tax-free part.
        TotalsCase{"TaxIncluded",
                   QStringLiteral("1"),
                   0.05,
                   100.0,
                   {{1050, 0}},
                   {{"TOTAL_MONEY", 1050.0}, {"TOTAL_TAX", 50.0}, {"TOTAL_AMT", 1000.0}}},
        TotalsCase{"TaxIncludedRoundsTheTaxUp",
                   QStringLiteral("1"),
                   0.05,
                   100.0,
                   {{100, 0}},
                   {{"TOTAL_MONEY", 100.0}, {"TOTAL_TAX", 5.0}, {"TOTAL_AMT", 95.0}}},
        TotalsCase{
            "TaxIncludedWithTaxFreePart",
            QStringLiteral("1"),
            0.05,
            100.0,
            {{800, 0}, {200, 200}},
            {{"TOTAL_MONEY", 1000.0}, {"TFREE_AMT", 200.0}, {"TOTAL_TAX", 38.0}, {"TOTAL_AMT", 762.0}}},
        // A tax-exempt bill is tax-free as a whole, whatever its lines' tax-free parts.
        TotalsCase{"TaxExemptBill",
                   QStringLiteral("2"),
                   0.05,
                   100.0,
                   {{150.4, 3}},
                   {{"TFREE_AMT", 150.0}, {"TOTAL_MONEY", 150.0}, {"TOTAL_AMT", 0.0}, {"TOTAL_TAX", 0.0}}},
        // No tax kind selected: only the tax-free amount is set.
        TotalsCase{"NoTaxKind",
                   QString(),
                   0.05,
                   95.0,
                   {{100, 40}},
                   {{"TFREE_AMT", 40.0},
                    {"TOTAL_AMT", -1.0},
                    {"TOTAL_TAX", -1.0},
                    {"TOTAL_MONEY", -1.0},
                    {"TOTAL_DISCOUNT", -1.0}}},
        // The discount amount: 150.1 goes down to 150; an empty percentage counts as 0.
        TotalsCase{"PayablePercentage",
                   QStringLiteral("0"),
                   0.05,
                   95.0,
                   {{100, 0}, {50.4, 0}},
                   {{"TOTAL_MONEY", 158.0}, {"TOTAL_DISCOUNT", 8.0}}},
        TotalsCase{"EmptyPayablePercentage",
                   QStringLiteral("0"),
                   0.05,
                   kEmpty,
                   {{100, 0}, {50.4, 0}},
                   {{"TOTAL_MONEY", 158.0}, {"TOTAL_DISCOUNT", 158.0}}},
        // A total beyond the 32-bit range is stored as 0.
        TotalsCase{"TotalBeyondTheRange",
                   QStringLiteral("1"),
                   0.05,
                   100.0,
                   {{3e9, 0}},
                   {{"TOTAL_MONEY", 0.0}, {"TOTAL_AMT", 0.0}, {"TOTAL_TAX", 0.0}}}),
    [](const ::testing::TestParamInfo<TotalsCase> &info) { return std::string(info.param.name); });

// The unpaid amount is what was paid plus the allowance, less the payable amount, so a debt is
// negative. With 95 percent of 158, 150.1 is kept as 150: nothing paid gives -150, an allowance of
// 20 gives -130, and a further 30 paid gives -100. Paying 200 on the full 158 gives +42. An empty
// percentage is filled in as 100 here, whereas storing a line counts it as 0.
TEST(BillTotalsTest, BillPostCompletesTheDiscountAndTheUnpaidAmount)
{
    const struct
    {
        const char *name;
        QVariant idiscount, allowance, paid;
        QList<FieldValue> expected;
    } cases[] = {
        {"discount", 95.0, kEmpty, 0.0, {{"IDISCOUNT", 95.0}, {"TOTAL_DISCOUNT", 8.0}, {"SURPLUS", -150.0}}},
        {"allowance", 95.0, 20.0, 0.0, {{"TOTAL_DISCOUNT", 8.0}, {"SURPLUS", -130.0}}},
        {"paid", 95.0, 20.0, 30.0, {{"SURPLUS", -100.0}}},
        {"no percentage",
         kEmpty,
         kEmpty,
         0.0,
         {{"IDISCOUNT", 100.0}, {"TOTAL_DISCOUNT", 0.0}, {"SURPLUS", -158.0}}},
        {"overpaid", 100.0, kEmpty, 200.0, {{"SURPLUS", 42.0}}},
    };
    for (const auto &c : cases) {
        // A fresh fixture for each case keeps one case's discount and surplus out of the next.
        LineListFixture f;
        f.bind();
        // The total is written straight into the header, since this step works from it and needs
        // no lines.
        f.header("TOTAL_MONEY")->setAsFloat(158);
        f.header("IDISCOUNT")->setValue(c.idiscount);
        f.header("TOTAL_DISCOUNT2")->setValue(c.allowance);
        f.header("PAYED_AMT")->setValue(c.paid);
        // Runs after all four inputs are set, because the discount and the surplus are derived
        // from them.
        f.totals->billPostStep();
        EXPECT_EQ(f.mismatches(true, c.expected), QStringList()) << c.name;
    }
}

// One line of 105 is enough to tell the tax kinds apart, as money, subtotal and tax: kind 0 gives
// 110, 105, 5; kind 1 gives 105, 100, 5; kind 2 gives 105, 0, 0.
class TaxKindSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.settings.PROD_CODE = 2;
        f.bind();
        f.addStoredLine(105);
    }
    // Returns the differing fields, not a bool, so that a failed comparison prints them.
    QStringList totals(double money, double amt, double tax)
    {
        return f.mismatches(true, {{"TOTAL_MONEY", money}, {"TOTAL_AMT", amt}, {"TOTAL_TAX", tax}});
    }
    LineListFixture f;
};

TEST_F(TaxKindSwitch, RecomputesTheTotalsOfABillBeingEdited)
{
    // 105 at 5 percent is 5.25, rounded down to 5.
    EXPECT_EQ(totals(110, 105, 5), QStringList());
    // The assignment alone must bring the new totals; no recalculation is called here.
    f.header("TAX_KIND")->setAsString(QStringLiteral("1"));
    EXPECT_EQ(totals(105, 100, 5), QStringList());
    EXPECT_EQ(f.header("TAX_KIND")->asString(), QStringLiteral("1"));
    // Storing the bill and opening it again shows that the switch also works after edit(), not
    // just in the first round of editing.
    f.headerList.post();
    f.headerList.edit();
    f.header("TAX_KIND")->setAsString(QStringLiteral("2"));
    EXPECT_EQ(totals(105, 0, 0), QStringList());
}

TEST_F(TaxKindSwitch, AssigningTheKindTheBillAlreadyHasRecomputesNothing)
{
    // Totals the line sums would not give, so that a recomputation shows.
    f.header("TOTAL_MONEY")->setAsFloat(-1);
    f.header("TAX_KIND")->setAsString(QStringLiteral("0")); // as the supplier check assigns it
    EXPECT_EQ(f.header("TOTAL_MONEY")->asFloat(), -1);
    // A real change replaces the -1, which proves that the marker would have shown a recomputation
    // above.
    f.header("TAX_KIND")->setAsString(QStringLiteral("1"));
    EXPECT_EQ(totals(105, 100, 5), QStringList()) << "another kind recomputes";
    f.header("TOTAL_MONEY")->setAsFloat(-1);
    // Kind 1 is now the bill's own, so assigning it again must leave the marker alone.
    f.header("TAX_KIND")->setAsString(QStringLiteral("1"));
    EXPECT_EQ(f.header("TOTAL_MONEY")->asFloat(), -1);
}

TEST_F(TaxKindSwitch, ChangesNothingBeforeTheListIsLoaded)
{
    // Cleared after SetUp has stored the line, so the totals of kind 0 are already there and must
    // survive the new kind.
    f.listLoaded = false;
    f.header("TAX_KIND")->setAsString(QStringLiteral("1"));
    EXPECT_EQ(totals(110, 105, 5), QStringList());
}

TEST_F(TaxKindSwitch, ChangesNothingWhileTheBillIsBrowsed)
{
    f.header("TOTAL_MONEY")->setAsFloat(-1);
    f.headerList.post();
    // Called directly, as post() has ended the editing and the bill's state alone has to stop the
    // recalculation.
    f.totals->recalcForTaxKind();
    EXPECT_EQ(f.header("TOTAL_MONEY")->asFloat(), -1);
}

// With no lines there is no sum to work from, so the marker must stay and not turn into 0.
TEST(BillTotalsTest, TaxKindSwitchOnABillWithoutLinesChangesNoTotal)
{
    LineListFixture f;
    f.bind();
    f.header("TOTAL_MONEY")->setAsFloat(-1);
    f.header("TAX_KIND")->setAsString(QStringLiteral("1"));
    EXPECT_EQ(f.header("TOTAL_MONEY")->asFloat(), -1);
}

TEST(BillTotalsTest, DeletingALineRecomputesFromTheRestAndTheLastKeepsTheTotals)
{
    LineListFixture f;
    f.settings.PROD_CODE = 2;
    f.bind();
    f.addStoredLine(100);
    f.addStoredLine(50.4);
    const QList<FieldValue> bothLines = {{"TOTAL_AMT", 150.0}, {"TOTAL_TAX", 8.0}, {"TOTAL_MONEY", 158.0}};
    EXPECT_EQ(f.mismatches(true, bothLines), QStringList());
    // Moves to the 50.4 line, so that the 100 line is the one left: 100 and 5 tax make 105.
    f.lineList.last();
    f.lineList.deleteRecord();
    const QList<FieldValue> oneLine = {{"TOTAL_AMT", 100.0}, {"TOTAL_TAX", 5.0}, {"TOTAL_MONEY", 105.0}};
    EXPECT_EQ(f.mismatches(true, oneLine), QStringList());
    f.lineList.deleteRecord();
    // With no lines left the sum is null, not 0, and the header keeps the totals of the line
    // deleted last.
    EXPECT_TRUE(f.subTotal->isNull());
    EXPECT_EQ(f.mismatches(true, oneLine), QStringList()) << "the last line's deletion keeps the totals";
}

} // namespace
