// Product resolution on a real database: the code groups, pack barcodes, the price choices, the
// quotations and promotions with their precedence, sale packages and the creation offer in unit
// mode 1, unit mode 2, the supplier history and main-supplier checks, and what a refusal keeps.
#include "LineEntryDatabase.h"
#include "lines/ProductResolver.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>

using testlines::LineEntryDatabase;
using Expected = QList<std::pair<const char *, QVariant>>;

namespace {

// A null expects a field without a value, such as SALE_PRICE when no quotation or promotion
// applies. That differs from 0, which a promotion without a new cost really proposes as B_PRICE.
const QVariant kEmpty;
const QString kUnknownCode = QStringLiteral("商品代號輸入錯誤..!");

// Adds nothing to the database fixture except a suite name of its own, and is the base of the unit
// mode 1 suite further down.
class ProductResolutionTest : public LineEntryDatabase
{
};

// P001, A-001 and 4710000000011 are three codes of the same product, so every hit must end at
// PROD_ID P001. Entries 0, 1 and 2 each accept exactly one of the three, entry 3 accepts all, and
// -1 behaves like 0. A miss leaves the typed code in TEMPPRODID and PROD_ID empty, shows the
// message and sends one Left key.
TEST_F(ProductResolutionTest, CodeGroupDecidesWhichCodeIsMatched)
{
    const struct
    {
        int entry;
        const char *code;
        bool found;
    } cases[] = {
        {0, "P001", true},  {0, "A-001", false},        {0, "4710000000011", false}, {1, "A-001", true},
        {1, "P001", false}, {2, "4710000000011", true}, {2, "P001", false},          {3, "P001", true},
        {3, "A-001", true}, {3, "4710000000011", true}, {-1, "P001", true}, // no entry selected: the
                                                                            // product's own code
    };
    newBill();
    for (const auto &c : cases) {
        // Set before the code is entered, because the lookup runs while the code is being
        // assigned.
        m_codeIndex = c.entry;
        // Texts and keys pile up over the loop, so both records are emptied to hold only what this
        // code causes.
        m_prompter.clear();
        m_desktop.clear();
        newLineWithCode(QString::fromLatin1(c.code));
        const QString context =
            QStringLiteral("entry %1, code %2").arg(c.entry).arg(QString::fromLatin1(c.code));
        EXPECT_EQ(line("TEMPPRODID")->asString(), QString::fromLatin1(c.code)) << context.toStdString();
        if (c.found) {
            EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("P001")) << context.toStdString();
            EXPECT_EQ(m_prompter.texts(), QStringList()) << context.toStdString();
        } else {
            EXPECT_EQ(line("PROD_ID")->asString(), QString()) << context.toStdString();
            EXPECT_EQ(m_prompter.texts(), QStringList({kUnknownCode})) << context.toStdString();
            EXPECT_EQ(m_desktop.keys(), QList<int>({Qt::Key_Left})) << context.toStdString();
        }
        // Drops the line so that the next code meets a fresh one with an empty PROD_ID; otherwise
        // a miss would still show the product found before.
        m_sets->CDS_InstorageSub.cancel();
    }
}

// One code entry has to fill the product data and run the price chain. The purchasing unit is the
// inner pack of 12, so B_PRICE is 12 x 10 = 120, the discount of 95 makes V_PRICE 114, and a
// quantity of 1 gives AMT 114. QTY still reads 0 because the quantity in base units is derived
// only at the post.
TEST_F(ProductResolutionTest, ProductCodeFillsTheLineInItsPurchasingUnit)
{
    newBill();
    newLineWithCode(QStringLiteral("P001"));
    EXPECT_EQ(lineMismatches({{"PROD_ID", QStringLiteral("P001")},
                              {"PROD_NAME", QStringLiteral("原子筆")},
                              {"PROD_SCALE", QStringLiteral("0.5mm")},
                              {"PROD_BARCODE", QStringLiteral("4710000000011")},
                              {"UNITNAME", QStringLiteral("支")},
                              {"PACK1_NAME", QStringLiteral("盒")},
                              {"PACK1_QTY", 12.0},
                              {"PACK2_NAME", QStringLiteral("箱")},
                              {"PACK2_QTY", 5.0},
                              {"PD_ITEMID", QStringLiteral("C01")},
                              {"STOCK_QTY", QStringLiteral("Y")},
                              {"TAX_KIND", QStringLiteral("應稅")},
                              {"FREE_TAX", 0.0},
                              {"STD_COST", 10.0},
                              {"QTY", 0.0},
                              {"V_QTY", 1.0},
                              // IN_PACK names the inner pack: twelve base units at 10.
                              {"V_UNIT", QStringLiteral("盒")},
                              {"B_PRICE", 120.0},
                              {"U_DIS", 95.0},
                              {"V_PRICE", 114.0},
                              {"AMT", 114.0},
                              {"O_STD", 10.0},
                              {"N_STD", 10.0},
                              {"O_AVG", 9.5},
                              {"N_AVG", 9.5},
                              {"OLD_QTY", 100.0},
                              {"DISCOUNT", QStringLiteral("100%")}}),
              QStringList());
    // The units offered for the line follow the product, from the base unit through the inner to
    // the outer pack.
    EXPECT_EQ(m_unitCaptions,
              QStringList({QStringLiteral("支"), QStringLiteral("盒"), QStringLiteral("箱")}));
    EXPECT_EQ(m_prompter.texts(), QStringList());
    // Stored, the line's cost is per base unit again.
    m_sets->CDS_InstorageSub.post();
    // One pack becomes 12 base units, so the cost is 114 / 12 = 9.5. NEW_QTY is the stock of 100
    // less the 12 of this line, 88.
    EXPECT_EQ(lineMismatches({{"QTY", 12.0}, {"STD_COST", 9.5}, {"NEW_QTY", 88.0}}), QStringList());
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 120.0); // 114 and 6 tax
}

// A pack's barcode chooses both the product and the unit. TEMPPRODID keeps the barcode as entered
// while PROD_ID gets the product's own code. P001 costs 10 per base unit, so its inner pack comes
// to 120 and its outer pack of 60 units to 600.
TEST_F(ProductResolutionTest, PackBarcodeFillsTheLineWithThePackAsItsUnit)
{
    const struct
    {
        const char *code;
        const char *prodId;
        const char *unit;
        double bPrice;
    } cases[] = {
        {"14710000000018", "P001", "盒", 120},
        {"24710000000015", "P001", "箱", 600},
        {"34710000000000", "P009", "箱", 6}, // inner pack of P003 and outer pack of P009: outer wins
    };
    // Price choice 2 proposes no price of its own, so B_PRICE here is simply the cost times the
    // size of the pack. One bill serves all cases, since neither supplier nor date changes.
    newBill(QStringLiteral("F1"), QStringLiteral("2026/05/10"), QStringLiteral("2"));
    for (const auto &c : cases) {
        newLineWithCode(QString::fromLatin1(c.code));
        EXPECT_EQ(lineMismatches({{"TEMPPRODID", QString::fromLatin1(c.code)},
                                  {"PROD_ID", QString::fromLatin1(c.prodId)},
                                  {"V_UNIT", QString::fromUtf8(c.unit)},
                                  {"V_QTY", 1.0},
                                  {"B_PRICE", c.bPrice}}),
                  QStringList())
            << c.code;
        EXPECT_EQ(m_prompter.texts(), QStringList()) << c.code;
        m_sets->CDS_InstorageSub.cancel();
    }
}

// A pack barcode and the product's code on the same unit propose the same price: P001's inner pack
// is its purchasing unit, so the pack's barcode takes the quotation and promotion kept under the
// product's code; the outer pack has no price of its own unit and keeps its cost.
TEST_F(ProductResolutionTest, PurchasingPackBarcodeIsPricedAsTheProductsCode)
{
    // The quotation starts on 2026/07/01 and the promotion covers August, so the three bill dates
    // below meet neither, the quotation alone, and both. Their prices are for one purchasing unit,
    // a whole inner pack: 115 and 100 go into B_PRICE as they are and are not multiplied by 12.
    execute({
        QStringLiteral("INSERT INTO QUOT_SUB (PROVIDER_ID, TEMPPRODID, INI_DATE, IN_PRICE, SAL_PRICE) "
                       "VALUES ('F1', 'P001', '2026/07/01', 115, 25)"),
        QStringLiteral("INSERT INTO PSALE_MASTER (MASTERBILLID, INI_DATE, END_DATE) "
                       "VALUES ('PS2', '2026/08/01', '2026/08/31')"),
        QStringLiteral("INSERT INTO PSALE_SUB (MASTERBILLID, TEMPPRODID, PSALE_PRICE, VNEW_COST) "
                       "VALUES ('PS2', 'P001', 29, 100)"),
    });
    // The cases pair the product's code with its inner pack's barcode on each date, and each pair
    // must agree. In August the promotion's 100 and 29 replace the quotation's 115 and 25. The
    // outer pack stays at 60 x 10 = 600 with no sale price, although the same rows exist for its
    // product.
    const struct
    {
        const char *date;
        const char *code;
        const char *unit;
        double bPrice;
        QVariant salePrice;
    } cases[] = {
        {"2026/05/10", "P001", "盒", 120, kEmpty}, // no quotation yet: twelve at the cost of 10
        {"2026/05/10", "14710000000018", "盒", 120, kEmpty},
        {"2026/07/10", "P001", "盒", 115, 25.0},
        {"2026/07/10", "14710000000018", "盒", 115, 25.0},
        {"2026/07/10", "24710000000015", "箱", 600, kEmpty},
        {"2026/08/10", "P001", "盒", 100, 29.0},
        {"2026/08/10", "14710000000018", "盒", 100, 29.0},
        {"2026/08/10", "24710000000015", "箱", 600, kEmpty},
    };
    for (const auto &c : cases) {
        // The date belongs to the header and decides which prices apply, so each case needs a bill
        // of its own.
        newBill(QStringLiteral("F1"), QString::fromLatin1(c.date), QStringLiteral("0"));
        newLineWithCode(QString::fromLatin1(c.code));
        EXPECT_EQ(lineMismatches({{"TEMPPRODID", QString::fromLatin1(c.code)},
                                  {"PROD_ID", QStringLiteral("P001")},
                                  {"V_UNIT", QString::fromUtf8(c.unit)},
                                  {"B_PRICE", c.bPrice},
                                  {"SALE_PRICE", c.salePrice}}),
                  QStringList())
            << c.date << " " << c.code;
        // Cancels the header, not just the line, because the next case starts another bill.
        m_sets->CDS_Instorage.cancel();
    }
}

// In this unit mode an unknown code is reported but not refused: the assignment stands and no
// exception is thrown. The product data of the code resolved before stay on the line, so
// TEMPPRODID and PROD_ID may disagree. Unit mode 1 behaves differently and offers to create the
// product.
TEST_F(ProductResolutionTest, UnknownCodeKeepsTheLineAndSendsTheCursorBack)
{
    newBill();
    newLineWithCode(QStringLiteral("P001"));
    // Adding this second line stores the first one, which is why the count reaches 2 once the line
    // with the unknown code is posted.
    newLineWithCode(QStringLiteral("P001"));
    m_desktop.clear();
    line("TEMPPRODID")->setAsString(QStringLiteral("NOPE"));
    EXPECT_EQ(m_prompter.texts(), QStringList({kUnknownCode}));
    // The Left key takes the cursor back to the code so that it can be typed again.
    EXPECT_EQ(m_desktop.keys(), QList<int>({Qt::Key_Left}));
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("NOPE")},
                              {"PROD_ID", QStringLiteral("P001")},
                              {"PROD_NAME", QStringLiteral("原子筆")},
                              {"B_PRICE", 120.0}}),
              QStringList());
    // Nothing keeps such a line from being stored.
    m_sets->CDS_InstorageSub.post();
    EXPECT_EQ(m_sets->CDS_InstorageSub.recordCount(), 2);
}

// Price choice 1 looks at what was bought from the bill's own supplier. F1's history yields 8;
// without a history the lookup falls back to the product's standard cost of 10 and says nothing.
// The unit is the base unit, so STD_COST and B_PRICE are the same number.
TEST_F(ProductResolutionTest, HistoryPriceChoiceInUnitMode0)
{
    // P002 is bought by the bottle, its base unit. F1's history has it at 8; F3 has none.
    newBill(QStringLiteral("F1"), QStringLiteral("2026/05/10"), QStringLiteral("1"));
    newLineWithCode(QStringLiteral("P002"));
    EXPECT_EQ(lineMismatches({{"STD_COST", 8.0}, {"B_PRICE", 8.0}, {"V_UNIT", QStringLiteral("瓶")}}),
              QStringList());
    // The supplier is a header value, so trying another one means giving up the whole bill.
    m_sets->CDS_Instorage.cancel();
    newBill(QStringLiteral("F3"), QStringLiteral("2026/05/10"), QStringLiteral("1"));
    newLineWithCode(QStringLiteral("P002"));
    EXPECT_EQ(lineMismatches({{"STD_COST", 10.0}, {"B_PRICE", 10.0}}), QStringList());
}

// The extra price sources after the code rule, by supplier and bill date (price choice 2
// proposes nothing of its own, so the standard cost 10 in the base unit is what comes before).
TEST_F(ProductResolutionTest, QuotationsAndPromotionsProposeTheLastPriceThatApplies)
{
    // A later source overrides an earlier one. P005 starts at the cost of 10, takes 12 from the
    // quotation in force on 2026/05/10 and 13 from the one dated 2026/06/01 on that very day.
    // Promotions include their last day: P006 gets 7 on 2026/05/31 and is back at 10 on
    // 2026/06/01. A promotion without a new cost still writes B_PRICE, so P010 ends at 0 and not
    // at 10.
    const struct
    {
        const char *name;
        const char *code;
        const char *supplier;
        const char *date;
        QVariant bPrice;
        QVariant salePrice;
    } cases[] = {
        {"latest quotation on or before the bill date", "P005", "F1", "2026/05/10", 12.0, 22.0},
        {"quotation dated the bill date", "P005", "F1", "2026/06/01", 13.0, 23.0},
        {"quotations dated later are ignored", "P005", "F1", "2026/03/31", 10.0, kEmpty},
        {"another supplier's quotation", "P005", "F3", "2026/05/10", 10.0, kEmpty},
        {"supplier promotion flagged 0", "P006", "F1", "2026/05/10", 7.0, 15.0},
        {"supplier promotion on its last day", "P006", "F1", "2026/05/31", 7.0, 15.0},
        {"supplier promotion over", "P006", "F1", "2026/06/01", 10.0, kEmpty},
        {"another supplier's promotion", "P006", "F3", "2026/05/10", 10.0, kEmpty},
        // Flag 1: the quotation's prices stay, and the sale promotion is not looked up.
        {"supplier promotion flagged 1", "P011", "F1", "2026/05/10", 11.0, 21.0},
        {"sale promotion for any supplier", "P007", "F3", "2026/05/10", 6.0, 30.0},
        {"sale promotion without new cost", "P010", "F1", "2026/05/10", 0.0, 31.0},
        {"sale promotion over", "P007", "F1", "2026/06/01", 10.0, kEmpty},
    };
    for (const auto &c : cases) {
        newBill(QString::fromLatin1(c.supplier), QString::fromLatin1(c.date), QStringLiteral("2"));
        newLineWithCode(QString::fromLatin1(c.code));
        // V_PRICE is expected to equal B_PRICE, which holds because these lines carry no discount.
        // It shows that a proposed price runs through the same price chain as a typed one.
        EXPECT_EQ(lineMismatches({{"PROD_ID", QString::fromLatin1(c.code)},
                                  {"B_PRICE", c.bPrice},
                                  {"SALE_PRICE", c.salePrice},
                                  {"V_PRICE", c.bPrice.isNull() ? kEmpty : c.bPrice}}),
                  QStringList())
            << c.name;
        m_sets->CDS_Instorage.cancel();
    }
}

// This mode does not look the code up, so PROD_ID and PROD_NAME stay empty and no unknown-code
// message appears. The quotation is found by the code as typed, and V_PRICE then follows from the
// discount rule, the one price rule still at work in this mode.
TEST_F(ProductResolutionTest, UnitMode2AppliesOnlyQuotationsAndPromotions)
{
    m_settings.PROD_CODE = 2;
    newBill();
    newLineWithCode(QStringLiteral("P005"));
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("P005")},
                              {"PROD_ID", kEmpty},
                              {"PROD_NAME", kEmpty},
                              {"B_PRICE", 12.0},
                              {"SALE_PRICE", 22.0},
                              {"V_PRICE", 12.0}}),
              QStringList());
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

// Repeats the database set-up for unit mode 1, in which a code can also name a sale package that
// brings its own quantity, unit, list price and cost.
class UnitMode1 : public ProductResolutionTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so nothing in it can replace the mode chosen on the next
        // line.
        ProductResolutionTest::SetUp();
        m_settings.PROD_CODE = 1;
    }
};

// The package and its product share the line: V_UNIT, PACK_QTY and PROD_BARCODE come from the
// package, while PROD_ID and UNITNAME name the product and its base unit. The package cost of 60
// at a discount of 90 gives V_PRICE 54.
TEST_F(UnitMode1, SalePackageGivesItsQuantityCostAndUnit)
{
    newBill();
    newLineWithCode(QStringLiteral("2900000000014"));
    EXPECT_EQ(lineMismatches({{"PROD_ID", QStringLiteral("P004")},
                              {"PROD_BARCODE", QStringLiteral("2900000000014")},
                              {"PROD_NAME", QStringLiteral("咖啡")},
                              {"UNITNAME", QStringLiteral("罐")},
                              {"PACK_QTY", 6.0},
                              {"V_UNIT", QStringLiteral("六入")},
                              {"SALE_PRICE", 90.0},
                              {"B_PRICE", 60.0},
                              {"U_DIS", 90.0},
                              {"V_PRICE", 54.0},
                              {"V_QTY", 1.0},
                              {"AMT", 54.0},
                              {"OLD_QTY", 50.0}}),
              QStringList());
    m_sets->CDS_InstorageSub.post();
    // One package of 6 makes QTY 6 and a cost of 54 / 6 = 9 per base unit. The margin sets that
    // unit cost against the list price of the whole package: (90 - 9) / 90 = 90%.
    EXPECT_EQ(lineMismatches({{"QTY", 6.0}, {"STD_COST", 9.0}, {"DISCOUNT", QStringLiteral("90%")}}),
              QStringList());
}

// The same product entered by its own code is bought singly: the base unit, PACK_QTY 1, the
// product's own barcode and the standard cost of 10. DISCOUNT is still empty because the line has
// not been posted; compare the sale package above, whose post fills it.
TEST_F(UnitMode1, ProductCodeGivesTheBaseUnitAtTheStandardCost)
{
    newBill();
    newLineWithCode(QStringLiteral("P004"));
    EXPECT_EQ(lineMismatches({{"PROD_ID", QStringLiteral("P004")},
                              {"PROD_BARCODE", QStringLiteral("4710000000042")},
                              {"V_UNIT", QStringLiteral("罐")},
                              {"UNITNAME", QStringLiteral("罐")},
                              {"B_PRICE", 10.0},
                              {"SALE_PRICE", 18.0},
                              {"V_QTY", 1.0},
                              {"PACK_QTY", 1.0},
                              {"V_PRICE", 10.0},
                              {"AMT", 10.0},
                              {"DISCOUNT", kEmpty}}),
              QStringList());
}

// Missing master data must not leave holes in the line. A package quantity of 1 keeps the post's
// V_QTY x PACK_QTY meaningful, and a price of 0 still lets an amount be computed, whereas an empty
// price would empty AMT.
TEST_F(UnitMode1, EmptyCostAndPackageQuantityGiveZeroAndOne)
{
    newBill();
    newLineWithCode(QStringLiteral("2900000000021"));
    EXPECT_EQ(lineMismatches({{"PROD_ID", QStringLiteral("P008")}, {"PACK_QTY", 1.0}, {"B_PRICE", 0.0}}),
              QStringList());
    m_sets->CDS_InstorageSub.cancel();
    newLineWithCode(QStringLiteral("P008"));
    EXPECT_EQ(lineMismatches({{"PROD_ID", QStringLiteral("P008")}, {"B_PRICE", 0.0}}), QStringList());
}

// Choice 3 takes the highest cost received from the supplier, choice 1 the purchase history with
// that supplier. Both fall back to the standard cost of 10 when the supplier has no record. An
// empty or non-numeric choice also ends at 10, without an exception, so a badly filled setting
// does not stop the entry.
TEST_F(UnitMode1, PriceChoices)
{
    const struct
    {
        const char *name;
        const char *supplier;
        const char *flag;
        const char *code;
        double bPrice;
    } cases[] = {
        {"highest received cost", "F1", "3", "P001", 55},
        {"nothing received", "F3", "3", "P001", 10},
        {"purchase history", "F1", "1", "P004", 44},
        {"no purchase history", "F3", "1", "P004", 10},
        {"empty price choice", "F1", "", "P004", 10},
        {"price choice not a number", "F1", "X", "P001", 10},
    };
    for (const auto &c : cases) {
        newBill(QString::fromLatin1(c.supplier), QStringLiteral("2026/05/10"), QString::fromLatin1(c.flag));
        newLineWithCode(QString::fromLatin1(c.code));
        EXPECT_EQ(lineMismatches({{"B_PRICE", c.bPrice}}), QStringList()) << c.name;
        m_sets->CDS_Instorage.cancel();
    }
}

// Goes through the four outcomes of the offer on a single line, so each step also relies on the
// code left by the step before: P004 first, then the package code.
TEST_F(UnitMode1, UnknownCodeOffersToCreateTheProduct)
{
    const QString offer = QStringLiteral("品代號不存在,確定新增商品資料.  now?");
    newBill();
    newLineWithCode(QStringLiteral("P004"));

    // Answers are queued before the assignment, because the question is asked while the code is
    // being set.
    m_prompter.queueConfirm(false);
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("NEW-1")), platform::Abort);
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("P004")) << "No refuses the code";
    EXPECT_EQ(m_maintenance.calls, 0);

    // Yes: the code the library created last is resolved and becomes the line's code.
    m_prompter.clear();
    m_prompter.queueConfirm(true);
    // The code reported as created is looked up in place of the typed one. The line therefore ends
    // with 2900000000014 and its package quantity of 6, and NEW-2 appears nowhere on it.
    m_maintenance.created.enqueue(QStringLiteral("2900000000014"));
    line("TEMPPRODID")->setAsString(QStringLiteral("NEW-2"));
    EXPECT_EQ(m_maintenance.calls, 1);
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("2900000000014")}, {"PACK_QTY", 6.0}}),
              QStringList());

    // A library that created nothing leads to the offer again.
    m_prompter.clear();
    // Nothing is queued as created this time. The first answer leads to the library, the lookup
    // fails once more and the second answer declines, which explains the two offers and the rise
    // of calls from 1 to 2.
    m_prompter.queueConfirm(true);
    m_prompter.queueConfirm(false);
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("NEW-3")), platform::Abort);
    EXPECT_EQ(m_maintenance.calls, 2);
    EXPECT_EQ(m_prompter.texts(), QStringList({offer, offer}));
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("2900000000014"));

    // Without the library, agreeing ends with the library's loading error.
    m_entry->setProductMaintenance(nullptr);
    m_prompter.queueConfirm(true);
    // This failure arrives as a std::runtime_error and, like a declined offer, leaves the former
    // code in the field.
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("NEW-4")), std::runtime_error);
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("2900000000014"));
}

// Both unit modes have to apply the same check with the same message. A bill without a supplier is
// refused as well, since nothing can have been received from an empty supplier code.
TEST_F(ProductResolutionTest, SupplierHistoryCheck)
{
    const QString never = QStringLiteral("該商品未曾進貨於該廠商..");
    // The value 0 is the one that makes the check refuse here, so this setting does not read like
    // an ordinary on/off switch.
    m_settings.IBKCHK = 0;
    const struct
    {
        const char *name;
        const char *supplier;
        const char *code;
        bool accepted;
    } cases[] = {
        {"received from the supplier", "F1", "P001", true},
        {"received from another supplier", "F1", "P002", false},
        {"no supplier chosen yet", "", "P001", false},
    };
    for (const auto &c : cases) {
        for (const int mode : {0, 1}) {
            newBill(QString::fromLatin1(c.supplier));
            m_sets->CDS_InstorageSub.append();
            // In unit mode 2 the assignment looks nothing up, so the line can hold X without a
            // product. After a refusal, X in TEMPPRODID together with an empty PROD_ID proves that
            // the new code left no trace.
            m_settings.PROD_CODE = 2; // a former code, without a lookup
            line("TEMPPRODID")->setAsString(QStringLiteral("X"));
            m_settings.PROD_CODE = mode;
            m_prompter.clear();
            if (c.accepted) {
                line("TEMPPRODID")->setAsString(QString::fromLatin1(c.code));
                EXPECT_EQ(line("PROD_ID")->asString(), QString::fromLatin1(c.code))
                    << c.name << " mode " << mode;
            } else {
                EXPECT_THROW(line("TEMPPRODID")->setAsString(QString::fromLatin1(c.code)), platform::Abort)
                    << c.name << " mode " << mode;
                EXPECT_EQ(m_prompter.texts(), QStringList({never})) << c.name << " mode " << mode;
                EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("X")) << c.name << " mode " << mode;
                EXPECT_EQ(line("PROD_ID")->asString(), QString()) << c.name << " mode " << mode;
            }
            // The next round uses another supplier or mode, so the bill is dropped with its line.
            m_sets->CDS_Instorage.cancel();
        }
    }
}

// PD_FAC_CHK 1 shows a warning and still takes the product; 2 shows a different text and throws.
// Both parts start from a line already holding P001, so that a refusal has former values to keep.
TEST_F(ProductResolutionTest, MainSupplierCheckWarnsOrRefuses)
{
    // P002's main supplier is F2; the bill is F1's.
    newBill();
    newLineWithCode(QStringLiteral("P001"));
    // Switched on once P001 is on the line, so the warning expected below belongs to the change to
    // P002.
    m_settings.PD_FAC_CHK = 1;
    line("TEMPPRODID")->setAsString(QStringLiteral("P002"));
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("非單品主供應商")}));
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("P002"));

    m_sets->CDS_InstorageSub.cancel();
    newLineWithCode(QStringLiteral("P001"));
    m_settings.PD_FAC_CHK = 2;
    m_prompter.clear();
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("P002")), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("非單品主供應商,不可新增")}));
    // Code, product and name are all still P001's, so in this unit mode the check has to come
    // before the product's fields are written.
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("P001")},
                              {"PROD_ID", QStringLiteral("P001")},
                              {"PROD_NAME", QStringLiteral("原子筆")}}),
              QStringList());
    // The main supplier's own bill takes it without a word.
    m_sets->CDS_Instorage.cancel();
    // F2 is the main supplier of P002, so even the strict setting of 2 has nothing to report.
    newBill(QStringLiteral("F2"));
    m_prompter.clear();
    newLineWithCode(QStringLiteral("P002"));
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("P002"));
}

// A refusal does not roll the line back: what the resolver wrote before the supplier check
// remains. The test fixes that order, so moving the check or a write inside the resolver changes
// what the user finds on the line afterwards.
TEST_F(UnitMode1, RefusalKeepsTheFieldsWrittenBeforeIt)
{
    m_settings.PD_FAC_CHK = 2;
    newBill();
    newLineWithCode(QStringLiteral("P004"));
    // A sale package of F2's product: its list price and cost are written before the product.
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("2900000000038")), platform::Abort);
    // The code and PROD_ID are still P004's and PACK_QTY is the 1 it had with P004, but list price
    // 50 and cost 40 already belong to the refused package.
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("P004")},
                              {"PROD_ID", QStringLiteral("P004")},
                              {"SALE_PRICE", 50.0},
                              {"B_PRICE", 40.0},
                              {"PACK_QTY", 1.0}}),
              QStringList());
    // By its product code: the barcode is written before the product.
    EXPECT_THROW(line("TEMPPRODID")->setAsString(QStringLiteral("P002")), platform::Abort);
    // The barcode is P002's, while P004's own ends in 42; the product itself did not change.
    EXPECT_EQ(lineMismatches({{"TEMPPRODID", QStringLiteral("P004")},
                              {"PROD_ID", QStringLiteral("P004")},
                              {"PROD_BARCODE", QStringLiteral("4710000000028")}}),
              QStringList());
    // The line stays open after both refusals, so another code can be entered at once.
    EXPECT_TRUE(m_sets->CDS_InstorageSub.isEditing());
}

} // namespace
