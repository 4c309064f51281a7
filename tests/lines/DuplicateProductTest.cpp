// The duplicate-product check (INPDLINE 1): a line is compared with the bill's other lines as they
// are now. The bill's own lines stored again pass, a second entry of one of its products is refused
// and stays in editing, totals untouched.
#include "LineEntryDatabase.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Field.h"

#include <functional>

using testlines::LineEntryDatabase;

namespace {

// Stores lines on bills read from a test database and checks which stores the duplicate check
// refuses, what it warns and which lines remain. SetUp writes two bills, B1 with two different
// products and B0 with one product twice, and leaves B1 open in editing. The helpers turn a
// refused post, which arrives as platform::Abort, into false and cancel the line. The table test
// runs its cases through them, while the single tests call post() themselves to look at the
// dataset's state right after it.
const QString kDuplicate = QStringLiteral("商品不可重複輸入..!");

class DuplicateProductTest : public LineEntryDatabase
{
protected:
    void SetUp() override
    {
        // Has to come first: the database, the settings and the datasets used below belong to the
        // base class.
        LineEntryDatabase::SetUp();
        // B1's header holds the totals its lines give, 100 + 50.4 kept as 150 plus 8 tax, so a
        // test can see whether they moved. B0 is written by SQL because the check would refuse its
        // second line.
        execute({
            QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, PROVIDER_ID, STOCK_ID, "
                           "TAX_KIND, IDISCOUNT, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY) "
                           "VALUES ('B1', '', 'F1', 'W01', '0', 100, 150, 8, 158)"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, TEMPPRODID, PROD_ID, V_QTY, "
                "V_PRICE, AMT) VALUES ('B1', '260501-100000 00', 'P001', 'P001', 1, 100, 100)"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, TEMPPRODID, PROD_ID, V_QTY, "
                "V_PRICE, AMT) VALUES ('B1', '260501-100001 00', 'P002', 'P002', 1, 50.4, 50.4)"),
            // An older bill stored with one product on two lines.
            QStringLiteral("INSERT INTO INSTORAGEBK_MASTER (MASTERBILLID, BILL_KIND, PROVIDER_ID, STOCK_ID, "
                           "TAX_KIND, IDISCOUNT) VALUES ('B0', '', 'F1', 'W01', '0', 100)"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, TEMPPRODID, PROD_ID, V_QTY, "
                "V_PRICE, AMT) VALUES ('B0', '260401-100000 00', 'P003', 'P003', 1, 10, 10)"),
            QStringLiteral(
                "INSERT INTO INSTORAGEBK_SUB (MASTERBILLID, KEYINTIME, TEMPPRODID, PROD_ID, V_QTY, "
                "V_PRICE, AMT) VALUES ('B0', '260401-100001 00', 'P003', 'P003', 1, 10, 10)"),
        });
        m_settings.INPDLINE = 1;
        m_settings.PROD_CODE = 2; // the codes are taken as typed: the check is what is shown here
        m_snapshot = true;
        m_sets->openHeadersOfKind(QString());
        m_sets->CDS_Instorage.edit();
    }
    platform::ClientDataSet &lines() { return m_sets->CDS_InstorageSub; }
    // Appends a line of code and stores it; false when the store was refused (the line is then
    // cancelled, as the user would).
    bool storeNewLine(const QString &code)
    {
        lines().append();
        line("TEMPPRODID")->setAsString(code);
        line("V_QTY")->setAsFloat(1);
        line("B_PRICE")->setAsFloat(30);
        return storeCurrent();
    }
    // Cancelling ends the editing a refusal leaves behind: a new line disappears and a changed one
    // gets its stored values back. Exceptions other than Abort pass through and fail the test.
    bool storeCurrent()
    {
        try {
            lines().post();
            return true;
        } catch (const platform::Abort &) {
            lines().cancel();
            return false;
        }
    }
    // The bill post's second storing of every line; the number stored before a refusal.
    int repostEveryLine()
    {
        int stored = 0;
        for (lines().first(); !lines().eof(); lines().next()) {
            lines().edit();
            // Just the quantity changes, so a refusal can come from nothing but the product
            // already on the line.
            line("V_QTY")->setAsFloat(3);
            if (!storeCurrent())
                return stored;
            ++stored;
        }
        return stored;
    }
    // Ends the editing of the current bill before moving to another. A failed ASSERT_TRUE leaves
    // this helper alone, and the calling case runs on.
    void openBill(const QString &billId)
    {
        m_sets->CDS_Instorage.cancel();
        ASSERT_TRUE(m_sets->CDS_Instorage.locate(QStringLiteral("MASTERBILLID"), billId));
        m_sets->CDS_Instorage.edit();
    }
};

// Each case works on the fixture's bills and ends with a store: the warnings it shows and the
// lines the bill then holds are what the case is about.
struct DuplicateCase
{
    const char *name;
    int inpdline;
    std::function<void()> steps;
    // The exact texts shown, in order; empty when every store has to pass.
    QStringList warnings;
    QStringList codes; // TEMPPRODID of the bill's lines afterwards, in order
};

TEST_F(DuplicateProductTest, ComparesWithTheBillsCurrentLinesOtherThanTheLineItself)
{
    const QStringList refused{kDuplicate};
    const QList<DuplicateCase> cases{
        {"a deleted line's product entered again",
         1,
         [this] {
             // P001 is deleted from the open bill first, so entering it again passes only if the
             // check looks at the lines as they are now.
             lines().first();
             lines().deleteRecord();
             EXPECT_TRUE(storeNewLine(QStringLiteral("P001")));
         },
         {},
         {QStringLiteral("P002"), QStringLiteral("P001")}},
        {"a new bill with one product twice: the second is refused",
         1,
         [this] {
             newBill();
             EXPECT_TRUE(storeNewLine(QStringLiteral("P001")));
             EXPECT_TRUE(storeNewLine(QStringLiteral("P005")));
             // The refused third line is cancelled, which is why the bill ends with two codes.
             EXPECT_FALSE(storeNewLine(QStringLiteral("P001")));
         },
         refused,
         {QStringLiteral("P001"), QStringLiteral("P005")}},
        {"a stored bill holding a duplicate is refused when stored again",
         1,
         [this] {
             openBill(QStringLiteral("B0"));
             EXPECT_EQ(repostEveryLine(), 0) << "its first line meets the other";
         },
         refused,
         {QStringLiteral("P003"), QStringLiteral("P003")}},
        {"the line itself stored again, loaded or entered since",
         1,
         [this] {
             EXPECT_TRUE(storeNewLine(QStringLiteral("P005")));
             // Three lines pass, including P005 entered a moment ago: a line must not be taken for
             // its own duplicate.
             EXPECT_EQ(repostEveryLine(), 3);
         },
         {},
         {QStringLiteral("P001"), QStringLiteral("P002"), QStringLiteral("P005")}},
        {"a line changed to its own product again",
         1,
         [this] {
             lines().first();
             lines().edit();
             // Assigning the same code again goes through the code entry, unlike a repost that
             // changes the quantity.
             line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
             EXPECT_TRUE(storeCurrent());
         },
         {},
         {QStringLiteral("P001"), QStringLiteral("P002")}},
        {"INPDLINE 0 checks nothing",
         0,
         [this] {
             // P001 is already on B1 and still goes in; the codes compared afterwards are those of
             // B0, opened next.
             EXPECT_TRUE(storeNewLine(QStringLiteral("P001")));
             openBill(QStringLiteral("B0"));
             EXPECT_EQ(repostEveryLine(), 2);
         },
         {},
         {QStringLiteral("P003"), QStringLiteral("P003")}},
    };
    for (const DuplicateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reading the bills again drops what the previous case did: the first case leaves B1 with
        // P002, P001, yet later cases start from P001, P002.
        m_sets->openHeadersOfKind(QString());
        m_sets->CDS_Instorage.edit();
        m_prompter.clear();
        // Set before the steps run, since the setting decides whether their stores are checked.
        m_settings.INPDLINE = c.inpdline;
        c.steps();
        EXPECT_EQ(m_prompter.texts(), c.warnings);
        QStringList codes;
        for (lines().first(); !lines().eof(); lines().next())
            codes.append(line("TEMPPRODID")->asString());
        EXPECT_EQ(codes, c.codes);
        m_sets->CDS_Instorage.cancel();
    }
}

TEST_F(DuplicateProductTest, LoadedLinesStoredAgainPass)
{
    // Without two lines the loop below could pass having stored nothing.
    ASSERT_EQ(lines().recordCount(), 2);
    // The bill post stores every line again.
    for (lines().first(); !lines().eof(); lines().next()) {
        lines().edit();
        line("V_QTY")->setAsFloat(2);
        // Posted without the helper, so a refusal would fail the test at once.
        lines().post();
    }
    EXPECT_EQ(m_prompter.texts(), QStringList());
    // 2 x 100 + 2 x 50.4 = 300.8 is kept as 301, and its tax of 15.05 as 15.
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 316); // 301 and 15 tax
}

TEST_F(DuplicateProductTest, SecondEntryOfALoadedProductIsRefused)
{
    lines().append();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    line("V_QTY")->setAsFloat(1);
    line("B_PRICE")->setAsFloat(30);
    // Calls post() directly because storeCurrent would cancel the entry, and the state after the
    // refusal is what the next checks need.
    EXPECT_THROW(lines().post(), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList({kDuplicate}));
    EXPECT_EQ(lines().state(), platform::DataSetState::Insert) << "the entry stays in editing";
    EXPECT_EQ(lines().recordCount(), 2);
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 158) << "the totals do not count it";
    // Another product goes in.
    m_prompter.clear();
    // The refused entry is corrected in place, without a new append; the quantity and price typed
    // before still count.
    line("TEMPPRODID")->setAsString(QStringLiteral("P005"));
    lines().post();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(lines().recordCount(), 3);
    // 100 + 50.4 + 30 = 180.4 is kept as 180.
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 189); // 180 and 9 tax
}

TEST_F(DuplicateProductTest, LoadedLineChangedToAnotherLoadedProductIsRefused)
{
    // The last line is P002; giving it P001 makes it collide with the first.
    lines().last();
    lines().edit();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    EXPECT_THROW(lines().post(), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList({kDuplicate}));
    // A changed line stays in Edit, where a new one stays in Insert.
    EXPECT_EQ(lines().state(), platform::DataSetState::Edit);
    lines().cancel();
    // Cancelling brings back the product the line had before the change.
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("P002"));
}

TEST_F(DuplicateProductTest, WithoutTheSettingNothingIsChecked)
{
    m_settings.INPDLINE = 0;
    lines().append();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    // The same entry that is refused with INPDLINE 1 is stored here as a third line.
    lines().post();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(lines().recordCount(), 3);
}

} // namespace
