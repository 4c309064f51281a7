// The arithmetic of a bill line: RoundToInt; the price chain while a line is edited and what the
// line post derives from it, by unit mode and amount rounding; the margin and cost-ratio texts; the
// tax-free part; the new-line defaults; the refused posts; the warehouse check; the net cost step.
#include "LineListFixture.h"
#include "lines/RoundToInt.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using testlines::FieldValue;
using testlines::LineListFixture;

namespace {

// Pins three things: halves go away from zero on both sides (2.5 to 3, -2.5 to -3), a result that
// does not fit a 32-bit int becomes 0, and so do NaN and infinity. The range is judged after
// rounding: 2147483647.4 still fits as 2147483647, while 2147483647.5 would round to 2147483648
// and gives 0.
TEST(RoundToIntTest, RoundsHalvesAwayFromZeroWithinThe32BitRange)
{
    struct Case
    {
        double value;
        int expected;
    };
    // The value just below one half guards against rounding by adding 0.5 and cutting off: in
    // double arithmetic that sum is already 1.0, so the shortcut would return 1 instead of 0.
    const Case cases[] = {
        {2.5, 3},
        {3.5, 4},
        {-2.5, -3},
        {0.5, 1},
        {-0.5, -1},
        {0.49, 0},
        {0.4999, 0},
        {0.49999999999999994, 0}, // the largest double below one half
        {-0.4, 0},
        {12.5, 13},
        {150.1, 150},
        {7.5, 8},
        {2147483647.4, 2147483647},
        {2147483647.5, 0},
        {-2147483648.4, -2147483648},
        {-2147483648.5, 0},
        {1e300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    // EXPECT rather than ASSERT lets the remaining values run after a failure, and the streamed
    // value tells which one failed.
    for (const Case &c : cases)
        EXPECT_EQ(lines::RoundToInt(c.value), c.expected) << "RoundToInt(" << c.value << ")";
}

// One line entered and posted: the settings, the values assigned in order (each runs its rule),
// what the line shows while still being edited, and what it holds once posted.
struct EntryCase
{
    // Becomes the last part of the generated test's name, so it has to be unique in the suite and
    // made of letters, digits or underscores.
    const char *name;
    // The unit mode: 0 converts quantities by the product's pack names, 1 by the line's PACK_QTY,
    // and any other value converts nothing.
    int prodCode;
    // The amount rounding: 0 stores the exact product of price and quantity, 1 a whole number.
    // With 2 in unit mode 2 the post leaves the amount empty.
    int totalKind;
    QList<FieldValue> entered;
    // Only the fields named here are compared, so an empty list checks nothing at this stage.
    QList<FieldValue> whileEditing;
    QList<FieldValue> afterPost;
};

// The packs nest: an inner pack holds 12 base units and an outer pack 5 inner packs, thus 60 base
// units. At a cost of 10 per base unit the inner pack is priced 120 and the outer pack 600.
const QList<FieldValue> kPacks = {{"UNITNAME", QStringLiteral("個")},
                                  {"PACK1_NAME", QStringLiteral("盒")},
                                  {"PACK1_QTY", 12.0},
                                  {"PACK2_NAME", QStringLiteral("箱")},
                                  {"PACK2_QTY", 5.0},
                                  {"STD_COST", 10.0}};

// The pack fields go in front because the rule on V_UNIT reads the unit names, pack sizes and cost
// as soon as the unit is set. Entered after the unit, they would come too late for the price.
QList<FieldValue> withPacks(const QList<FieldValue> &more)
{
    return kPacks + more;
}

// A null value expects an empty field, which the comparison keeps apart from 0 and from an empty
// text.
const QVariant kEmpty;

// GoogleTest finds this overload through the argument's namespace and prints the case name;
// without it a failure would show the bytes of the struct.
void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineEntryArithmetic : public ::testing::TestWithParam<EntryCase>
{
};

// Takes one line from append through entry to post. The check in the middle is needed because the
// post replaces values seen while editing: 3.35 x 3 stands at 10.05 until the post with whole
// amounts makes it 10, and DISCOUNT goes from the cost ratio to the margin.
TEST_P(LineEntryArithmetic, FollowsThePriceChainAndDerivesTheStoredLine)
{
    const EntryCase &c = GetParam();
    LineListFixture f;
    f.settings.PROD_CODE = c.prodCode;
    f.settings.TOTAL_KIND = c.totalKind;
    f.bind();
    f.lineList.append();
    f.assign(c.entered);
    EXPECT_EQ(f.mismatches(false, c.whileEditing), QStringList()) << "while editing";
    f.lineList.post();
    // A refused post would leave the line in insertion, so Browse shows that it was really stored.
    // The empty prompter check below adds that no rule had anything to say about the entry.
    EXPECT_EQ(f.lineList.state(), platform::DataSetState::Browse);
    EXPECT_EQ(f.mismatches(false, c.afterPost), QStringList()) << "after the post";
    EXPECT_EQ(f.prompter.texts(), QStringList());
}

// The first case in numbers: 10 x 12 gives B_PRICE 120, 90 percent of it V_PRICE 108, times 3 AMT
// 324. The post converts 3 packs to QTY 36 and 2 free packs to give_qty 24, and the cost per base
// unit is 324 / 36 = 9. SalePackage works alike with PACK_QTY 6: 60 / 12 = 5. The margin is list
// price less cost, over list price: (80 - 100) / 80 is -25%, (3 - 2) / 3 is shown as 33%, and
// without a list price it reads 100%.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEntryArithmetic,
    ::testing::Values(
        // Choosing a pack prices one pack from the cost per base unit; the quantity takes no part.
        EntryCase{
            "InnerPackWithDiscount",
            0,
            0,
            withPacks(
                {{"V_QTY", 3.0}, {"V_UNIT", QStringLiteral("盒")}, {"U_DIS", 90.0}, {"V_GIVE_QTY", 2.0}}),
            {{"B_PRICE", 120.0}, {"V_PRICE", 108.0}, {"AMT", 324.0}},
            {{"QTY", 36.0}, {"give_qty", 24.0}, {"STD_COST", 9.0}, {"AMT", 324.0}}},
        EntryCase{"OuterPack",
                  0,
                  0,
                  withPacks({{"V_QTY", 3.0}, {"V_UNIT", QStringLiteral("箱")}, {"V_GIVE_QTY", 1.0}}),
                  {{"B_PRICE", 600.0}, {"V_PRICE", 600.0}, {"AMT", 1800.0}},
                  {{"QTY", 180.0}, {"give_qty", 60.0}, {"AMT", 1800.0}, {"STD_COST", 10.0}}},
        // With the base unit the cost is the discounted price, not the amount per base unit.
        EntryCase{
            "BaseUnitWithDiscount",
            0,
            0,
            withPacks({{"V_UNIT", QStringLiteral("個")}, {"V_QTY", 4.0}, {"B_PRICE", 25.0}, {"U_DIS", 80.0}}),
            {{"V_PRICE", 20.0}, {"AMT", 80.0}},
            {{"QTY", 4.0}, {"STD_COST", 20.0}, {"AMT", 80.0}}},
        // A unit the product does not have changes nothing, neither at the change nor at the post.
        EntryCase{"UnitMatchingNoName",
                  0,
                  0,
                  withPacks({{"QTY", 7.0},
                             {"give_qty", 3.0},
                             {"STD_COST", 4.0},
                             {"B_PRICE", 50.0},
                             {"V_QTY", 2.0},
                             {"V_UNIT", QStringLiteral("打")}}),
                  {{"B_PRICE", 50.0}, {"V_PRICE", 50.0}, {"AMT", 100.0}},
                  {{"QTY", 7.0}, {"give_qty", 3.0}, {"STD_COST", 4.0}, {"AMT", 100.0}}},
        // With two equal names the earlier wins: an empty unit on a product without inner pack
        // name is its base unit.
        EntryCase{"EmptyNamesBaseUnitWins",
                  0,
                  0,
                  {{"STD_COST", 10.0}, {"PACK1_QTY", 12.0}, {"V_QTY", 2.0}, {"V_UNIT", kEmpty}},
                  {{"B_PRICE", 10.0}, {"AMT", 20.0}},
                  {{"QTY", 2.0}, {"STD_COST", 10.0}}},
        EntryCase{"NoQuantityCostsNothing",
                  0,
                  0,
                  withPacks({{"V_UNIT", QStringLiteral("盒")}, {"V_QTY", 0.0}}),
                  {{"B_PRICE", 120.0}, {"AMT", 0.0}},
                  {{"QTY", 0.0}, {"STD_COST", 0.0}}},
        EntryCase{"EmptyDiscountCountsAsNone",
                  0,
                  0,
                  {{"U_DIS", kEmpty}, {"B_PRICE", 40.0}, {"V_QTY", 2.0}},
                  {{"V_PRICE", 40.0}, {"AMT", 80.0}},
                  {{"AMT", 80.0}}},
        EntryCase{"EmptyPriceEmptiesTheAmount",
                  0,
                  0,
                  {{"V_QTY", 2.0}, {"V_PRICE", kEmpty}},
                  {{"AMT", kEmpty}},
                  {{"AMT", kEmpty}}},
        EntryCase{"EmptyQuantityCountsAsZeroForTheAmount",
                  0,
                  0,
                  {{"V_PRICE", 5.0}, {"V_QTY", kEmpty}},
                  {{"AMT", 0.0}},
                  {{"AMT", kEmpty}}},
        // Unit mode 1: the sale package's PACK_QTY is the factor, whatever the unit's name.
        EntryCase{"SalePackage",
                  1,
                  0,
                  {{"PACK_QTY", 6.0},
                   {"V_UNIT", QStringLiteral("六入")},
                   {"V_QTY", 2.0},
                   {"V_GIVE_QTY", 1.0},
                   {"V_PRICE", 30.0}},
                  {{"AMT", 60.0}, {"B_PRICE", 0.0}},
                  {{"AMT", 60.0}, {"QTY", 12.0}, {"give_qty", 6.0}, {"STD_COST", 5.0}}},
        EntryCase{"SalePackageUnitChangeKeepsThePrice",
                  1,
                  0,
                  withPacks({{"B_PRICE", 33.0}, {"V_UNIT", QStringLiteral("盒")}}),
                  {{"B_PRICE", 33.0}},
                  {}},
        // Any other unit mode: only the discount rules compute; the post sets the amount by the
        // rounding alone and leaves the quantities.
        EntryCase{"NoUnitArithmetic",
                  2,
                  0,
                  withPacks({{"QTY", 5.0},
                             {"V_UNIT", QStringLiteral("盒")},
                             {"B_PRICE", 10.0},
                             {"U_DIS", 90.0},
                             {"V_QTY", 3.0}}),
                  {{"V_PRICE", 9.0}, {"AMT", kEmpty}, {"B_PRICE", 10.0}, {"DISCOUNT", kEmpty}},
                  {{"AMT", 27.0}, {"QTY", 5.0}, {"STD_COST", 10.0}}},
        EntryCase{"NoUnitArithmeticNoRounding",
                  2,
                  2,
                  {{"V_PRICE", 3.0}, {"V_QTY", 3.0}},
                  {{"AMT", kEmpty}},
                  {{"AMT", kEmpty}}},
        // TOTAL_KIND 1 rounds the amount to a whole number at the post; 0 keeps it exact.
        // The base unit's cost is the unit price even when the amount was rounded.
        EntryCase{"WholeAmountRoundsDown",
                  0,
                  1,
                  {{"V_PRICE", 3.35}, {"V_QTY", 3.0}},
                  {{"AMT", 3.35 * 3}},
                  {{"AMT", 10.0}, {"QTY", 3.0}, {"STD_COST", 3.35}}},
        EntryCase{"WholeAmountRoundsHalfUp", 0, 1, {{"V_PRICE", 0.5}, {"V_QTY", 5.0}}, {}, {{"AMT", 3.0}}},
        EntryCase{"ExactAmount", 0, 0, {{"V_PRICE", 3.35}, {"V_QTY", 3.0}}, {}, {{"AMT", 3.35 * 3}}},
        EntryCase{"ExactAmountHalf", 0, 0, {{"V_PRICE", 0.5}, {"V_QTY", 5.0}}, {}, {{"AMT", 2.5}}},
        // The cost ratio stands while the line is edited, the margin once it is posted.
        EntryCase{"CostRatioThenMargin",
                  0,
                  0,
                  {{"UNITNAME", QStringLiteral("個")},
                   {"SALE_PRICE", 100.0},
                   {"STD_COST", 75.0},
                   {"V_UNIT", QStringLiteral("個")},
                   {"V_QTY", 1.0}},
                  {{"DISCOUNT", QStringLiteral("75%")}, {"B_PRICE", 75.0}},
                  {{"DISCOUNT", QStringLiteral("25%")}}},
        EntryCase{"NegativeMargin",
                  0,
                  0,
                  {{"SALE_PRICE", 80.0}, {"V_PRICE", 100.0}, {"V_QTY", 1.0}},
                  {},
                  {{"STD_COST", 100.0}, {"DISCOUNT", QStringLiteral("-25%")}}},
        EntryCase{"MarginRounded",
                  0,
                  0,
                  {{"SALE_PRICE", 3.0}, {"V_PRICE", 2.0}, {"V_QTY", 1.0}},
                  {},
                  {{"DISCOUNT", QStringLiteral("33%")}}},
        EntryCase{"NoListPrice",
                  0,
                  0,
                  {{"STD_COST", 5.0}, {"V_PRICE", 2.0}, {"V_QTY", 1.0}},
                  {{"DISCOUNT", QStringLiteral("100%")}},
                  {{"DISCOUNT", QStringLiteral("100%")}}},
        // A tax-exempt product's whole cost is tax-free; other lines keep the tax-free part given.
        EntryCase{"TaxExemptLine",
                  0,
                  0,
                  {{"TAX_KIND", QStringLiteral("免稅")}, {"V_PRICE", 7.5}, {"V_QTY", 4.0}, {"FREE_TAX", 0.0}},
                  {},
                  {{"STD_COST", 7.5}, {"FREE_TAX", 7.5}, {"FREE_AMT", 30.0}}},
        EntryCase{"TaxableLineWithoutTaxFreePart",
                  0,
                  0,
                  {{"TAX_KIND", QStringLiteral("應稅")}, {"V_PRICE", 7.5}, {"V_QTY", 4.0}, {"FREE_TAX", 0.0}},
                  {},
                  {{"FREE_TAX", 0.0}, {"FREE_AMT", 0.0}}},
        EntryCase{"TaxableLineKeepsItsTaxFreePart",
                  0,
                  0,
                  {{"V_PRICE", 7.5}, {"V_QTY", 4.0}, {"FREE_TAX", 2.0}},
                  {},
                  {{"FREE_TAX", 2.0}, {"FREE_AMT", 8.0}}},
        EntryCase{"StockLeftAfterTheReturn",
                  0,
                  0,
                  {{"OLD_QTY", 10.0}, {"V_PRICE", 1.0}, {"V_QTY", 12.0}},
                  {},
                  {{"QTY", 12.0}, {"NEW_QTY", -2.0}}}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

// Appending alone must fill the line, with nothing assigned. The four header values come from the
// bill being inserted, the user from the settings and both time stamps from the fixture's fixed
// clock, which makes them exact: 5:06:07 and 8 milliseconds give "050607 08".
TEST(LineRulesTest, NewLineStartsWithTheHeaderValuesAndItsDefaults)
{
    // The defaults have to be the same in all three unit modes. Each mode gets its own fixture,
    // because the settings must stand before the rules are bound.
    for (const int prodCode : {0, 1, 2}) {
        LineListFixture f;
        f.settings.PROD_CODE = prodCode;
        f.bind();
        f.lineList.append();
        // V_PRICE starts at 0 but V_QTY starts empty. The difference counts when amounts are
        // whole: an untouched quantity is refused at the post, an untouched price is not.
        const QList<FieldValue> expected = {
            {"MASTERBILLID", QStringLiteral("WAIT")},
            {"STORE_ID", QStringLiteral("TP01")},
            {"STOCK_ID", QStringLiteral("W01")},
            {"SOURCEID", QStringLiteral("PO-7")},
            {"CHG_DATE", QStringLiteral("2026/03/04")},
            {"CHG_USER", QStringLiteral("E001")},
            {"KEYINTIME", QStringLiteral("260304-050607 08")},
            {"PACK_QTY", 1.0},
            {"give_qty", 0.0},
            {"give", QStringLiteral("False")},
            {"net_cost", 0.0},
            {"U_DIS", 100.0},
            {"B_PRICE", 0.0},
            {"V_PRICE", 0.0},
            {"V_GIVE_QTY", 0.0},
            {"AMT", kEmpty},
            {"V_QTY", kEmpty},
            {"V_UNIT", kEmpty},
            {"STD_COST", kEmpty},
        };
        EXPECT_EQ(f.mismatches(false, expected), QStringList()) << "unit mode " << prodCode;
        EXPECT_FALSE(f.lineList.isModified()) << "defaults alone are no entry";
    }
}

// The milliseconds are padded to two digits, not three: 7 is written 07, 59 stays 59 and 123 takes
// three places. The stamp therefore has no fixed length, which code that cuts it by position has
// to allow for.
TEST(LineRulesTest, EntryStampWritesMillisecondsWithAtLeastTwoDigits)
{
    const struct
    {
        QTime time;
        const char *stamp;
    } cases[] = {
        {QTime(0, 0, 0, 0), "261231-000000 00"},
        {QTime(9, 5, 3, 7), "261231-090503 07"},
        {QTime(13, 59, 59, 59), "261231-135959 59"},
        {QTime(23, 1, 2, 123), "261231-230102 123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lines::LineRules::keyInTime(QDateTime(QDate(2026, 12, 31), c.time)),
                  QString::fromLatin1(c.stamp));
    // The real clock: 16 or 17 characters.
    LineListFixture f;
    f.bind();
    const QString stamp = lines::LineRules::keyInTime(QDateTime::currentDateTime());
    // Six date digits, a hyphen, six time digits and a space make 14 characters; the milliseconds
    // add two up to 99 and three from 100 on.
    EXPECT_TRUE(stamp.size() == 16 || stamp.size() == 17) << stamp.toStdString();
}

// With TOTAL_KIND 1 the post needs both a quantity and a price. A new line's price is 0, which
// counts as given, so the cases about a missing price have to empty it explicitly, while the
// quantity is missing simply because it was not entered. When both are absent a single message
// names both instead of two following each other.
TEST(LineRulesTest, WholeAmountsRefuseAPostWithoutQuantityOrPrice)
{
    const struct
    {
        QList<FieldValue> entered;
        const char *message;
    } cases[] = {
        {{{"V_PRICE", 5.0}}, "數量不可空白..!"},
        {{{"V_QTY", 2.0}, {"V_PRICE", kEmpty}}, "單價不可空白..!"},
        {{{"V_PRICE", kEmpty}}, "數量、單價不可空白..!"},
    };
    for (const auto &c : cases) {
        LineListFixture f;
        f.settings.TOTAL_KIND = 1;
        f.bind();
        f.lineList.append();
        f.assign(c.entered);
        // The exception stops the post; the text for the user goes through the prompter, so the
        // two are checked separately.
        EXPECT_THROW(f.lineList.post(), platform::Abort) << c.message;
        // The messages are UTF-8 literals with Chinese characters, so they need fromUtf8;
        // fromLatin1, used for the ASCII names elsewhere, would garble them.
        EXPECT_EQ(f.prompter.texts(), QStringList({QString::fromUtf8(c.message)}));
        // A refusal must cost the user nothing: the line is still being inserted, the list counts
        // no record, and the entered values stand ready to be completed and posted again.
        EXPECT_EQ(f.lineList.state(), platform::DataSetState::Insert) << "the line stays in editing";
        EXPECT_EQ(f.lineList.recordCount(), 0);
        EXPECT_EQ(f.mismatches(false, c.entered), QStringList()) << "its entries are kept";
    }
}

// The check runs when the field is set, not at the post, so a wrong code is refused on entry. The
// line first moves to W02 because a new line already has W01 from the header; the kept value can
// then be told from the default.
TEST(LineRulesTest, WarehouseMustExist)
{
    LineListFixture f;
    f.bind();
    f.lineList.append();
    f.line("STOCK_ID")->setAsString(QStringLiteral("W02"));
    EXPECT_EQ(f.line("STOCK_ID")->asString(), QStringLiteral("W02"));
    // An empty code is refused just like an unknown one, with the same message, so a line's
    // warehouse can be changed but not cleared.
    for (const QString &bad : {QString(), QStringLiteral("W99")}) {
        // The prompter collects texts, so it is emptied to leave only this round's message for the
        // comparison.
        f.prompter.clear();
        EXPECT_THROW(f.line("STOCK_ID")->setAsString(bad), platform::Abort);
        EXPECT_EQ(f.prompter.texts(), QStringList({QStringLiteral("分倉代號輸入錯誤..!")}));
        EXPECT_EQ(f.line("STOCK_ID")->asString(), QStringLiteral("W02")) << "keeps its former value";
        EXPECT_TRUE(f.lineList.isEditing());
    }
}

// With tax included (1), only the taxed part of the cost is divided by 1 plus TAX_IN, here 1.05,
// and the tax-free part is added back unchanged. For cost 105 and FREE_TAX 21 that is (105 - 21) /
// 1.05 + 21 = 80 + 21 = 101; FREE_AMT is 21 x 2 = 42. With FREE_TAX 0 the result is 105 / 1.05 =
// 100. When the whole cost is tax-free, nothing is left to divide and the net cost stays 105.
TEST(LineRulesTest, NetCostStepByTaxKind)
{
    const struct
    {
        const char *name;
        // The tax kind as an index: 0 tax added, 1 tax included, 2 tax-exempt, -1 none chosen. For
        // 0 and 2 the net cost equals the cost; for -1 the former net cost is left alone, which
        // the case shows with its 3.
        int item;
        QList<FieldValue> line;
        QList<FieldValue> expected;
    } cases[] = {
        {"included tax taken out",
         1,
         {{"STD_COST", 105.0}, {"FREE_TAX", 0.0}, {"QTY", 2.0}},
         {{"net_cost", 100.0}, {"FREE_TAX", 0.0}, {"FREE_AMT", 0.0}}},
        {"only the taxed part loses its tax",
         1,
         {{"STD_COST", 105.0}, {"FREE_TAX", 21.0}, {"QTY", 2.0}},
         {{"net_cost", 101.0}, {"FREE_AMT", 42.0}}},
        {"tax added", 0, {{"STD_COST", 105.0}, {"FREE_TAX", 21.0}}, {{"net_cost", 105.0}}},
        {"tax-exempt bill", 2, {{"STD_COST", 105.0}}, {{"net_cost", 105.0}}},
        {"no tax kind", -1, {{"STD_COST", 105.0}, {"net_cost", 3.0}}, {{"net_cost", 3.0}}},
        {"tax-exempt product",
         1,
         {{"TAX_KIND", QStringLiteral("免稅")}, {"STD_COST", 105.0}, {"FREE_TAX", 105.0}, {"QTY", 2.0}},
         {{"net_cost", 105.0}, {"FREE_TAX", 105.0}, {"FREE_AMT", 210.0}}},
    };
    for (const auto &c : cases) {
        LineListFixture f;
        f.settings.PROD_CODE = 2; // the line's stored values stay as given
        f.bind();
        f.lineList.append();
        f.assign(c.line);
        // The line is still being inserted and is not posted afterwards, so the values compared,
        // FREE_AMT included, are the step's own and not derived by a post.
        f.rules->netCostStep(c.item);
        EXPECT_EQ(f.mismatches(false, c.expected), QStringList()) << c.name;
    }
}

// Posting derives STD_COST and FREE_AMT anew from the entries. This guards net_cost against being
// swept along: after the second post it must still be 101, neither the default 0 nor the cost 105.
TEST(LineRulesTest, PostAfterTheNetCostStepKeepsTheNetCost)
{
    LineListFixture f;
    f.bind();
    f.lineList.append();
    f.assign({{"FREE_TAX", 21.0}, {"V_PRICE", 105.0}, {"V_QTY", 2.0}});
    f.lineList.post();
    // The first post closed the line, and the step writes fields, so the line has to be in editing
    // again.
    f.lineList.edit();
    f.rules->netCostStep(1);
    f.lineList.post();
    EXPECT_EQ(f.mismatches(
                  false, {{"STD_COST", 105.0}, {"net_cost", 101.0}, {"FREE_TAX", 21.0}, {"FREE_AMT", 42.0}}),
              QStringList());
}

} // namespace
