// The duplicate-product check on a loaded bill (INPDLINE 1): the bill's own lines stored again pass,
// a second entry of one of its products is refused and stays in editing, totals untouched.
#include "LineEntryDatabase.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"

using testlines::LineEntryDatabase;

namespace {

const QString kDuplicate = QStringLiteral("商品不可重複輸入..!");

class DuplicateProductTest : public LineEntryDatabase
{
protected:
    void SetUp() override
    {
        LineEntryDatabase::SetUp();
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
        });
        m_settings.INPDLINE = 1;
        m_settings.PROD_CODE = 2; // the codes are taken as typed: the check is what is shown here
        m_snapshot = true;
        m_sets->openHeadersOfKind(QString());
        m_sets->CDS_Instorage.edit();
    }
    platform::ClientDataSet &lines() { return m_sets->CDS_InstorageSub; }
};

TEST_F(DuplicateProductTest, LoadedLinesStoredAgainPass)
{
    ASSERT_EQ(lines().recordCount(), 2);
    // The bill post stores every line again.
    for (lines().first(); !lines().eof(); lines().next()) {
        lines().edit();
        line("V_QTY")->setAsFloat(2);
        lines().post();
    }
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 316); // 301 and 15 tax
}

TEST_F(DuplicateProductTest, SecondEntryOfALoadedProductIsRefused)
{
    lines().append();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    line("V_QTY")->setAsFloat(1);
    line("B_PRICE")->setAsFloat(30);
    EXPECT_THROW(lines().post(), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList({kDuplicate}));
    EXPECT_EQ(lines().state(), platform::DataSetState::Insert) << "the entry stays in editing";
    EXPECT_EQ(lines().recordCount(), 2);
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 158) << "the totals do not count it";
    // Another product goes in.
    m_prompter.clear();
    line("TEMPPRODID")->setAsString(QStringLiteral("P005"));
    lines().post();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(lines().recordCount(), 3);
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(), 189); // 180 and 9 tax
}

TEST_F(DuplicateProductTest, LoadedLineChangedToAnotherLoadedProductIsRefused)
{
    lines().last();
    lines().edit();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    EXPECT_THROW(lines().post(), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList({kDuplicate}));
    EXPECT_EQ(lines().state(), platform::DataSetState::Edit);
    lines().cancel();
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("P002"));
}

TEST_F(DuplicateProductTest, WithoutTheSettingNothingIsChecked)
{
    m_settings.INPDLINE = 0;
    lines().append();
    line("TEMPPRODID")->setAsString(QStringLiteral("P001"));
    lines().post();
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(lines().recordCount(), 3);
}

} // namespace
