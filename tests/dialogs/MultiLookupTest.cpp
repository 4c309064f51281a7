// The multi-pick product dialog's logic on a real database: the raw-material list replaced by the
// goods list when shown, searches limited by the caller's suffix, the code each mode picks,
// consecutive and repeated picks, removing and clearing picks, and the code of the confirmation.
#include "dialogs/MultiLookup.h"

#include "LookupDatabase.h"
#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <gtest/gtest.h>

using dialogs::MatchKind;
using dialogstest::LookupDatabase;

// Google Test finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of Qt's list type. These macros open that namespace when Qt was built inside one and
// expand to nothing otherwise. A failed comparison then prints as [A1, A10].
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// Leaves each test with the raw-material list open but the dialog not yet showing; a test that
// needs the goods list calls beginShowing() itself.
class MultiLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lookup.setConnection(&m_db.browsing());
        m_lookup.setResultSource(&m_lookup.DS_PRODUCT());
        m_lookup.setTableName(QStringLiteral("PRODUCT"));
        // The suffix is appended straight after the LIKE condition, so it needs its leading space
        // and "and". The base condition on the next line stands without a search and therefore
        // brings its own "where".
        m_lookup.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
        m_lookup.setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
        m_lookup.openProductList();
    }

    // Asks DS_PRODUCT for its data set on every call, because beginShowing() puts a different data
    // set behind the same source.
    QStringList shownCodes()
    {
        return LookupDatabase::column(*m_lookup.DS_PRODUCT().dataSet(), QStringLiteral("PROD_ID"));
    }

    // The reference is good for the list shown now; fetch it again after beginShowing() rather
    // than keeping it.
    platform::ClientDataSet &shown() { return *m_lookup.DS_PRODUCT().dataSet(); }

    // Declaration order matters: the dialog is built with the prompter and holds the database's
    // connection, so it comes last and is destroyed first.
    LookupDatabase m_db;
    platform::ScriptedPrompter m_prompter;
    dialogs::MultiLookup m_lookup{m_prompter};
};

} // namespace

TEST_F(MultiLookupTest, ShowingReplacesTheRawMaterialsByTheGoodsList)
{
    EXPECT_EQ(shownCodes(), QStringList({QStringLiteral("A1R"), QStringLiteral("M1")}));
    EXPECT_EQ(m_lookup.CDS_PRODUCT().fieldByName(QStringLiteral("PROD_ID2"))->displayLabel(),
              QStringLiteral("第二代碼"));
    // Set to something other than Exact beforehand, so that the check below proves that
    // beginShowing() resets the match kind.
    m_lookup.setMatchKind(MatchKind::Contains);
    m_lookup.beginShowing();
    EXPECT_EQ(shownCodes(), QStringList({QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A2"),
                                         QStringLiteral("B1")}));
    EXPECT_EQ(m_lookup.matchKind(), MatchKind::Exact);
    ASSERT_GE(m_lookup.chooser().labels().size(), 3);
    EXPECT_EQ(
        m_lookup.chooser().labels().mid(0, 3),
        QStringList({QStringLiteral("商品編號"), QStringLiteral("第二代碼"), QStringLiteral("國際條碼")}));
    EXPECT_EQ(shown().fieldByName(QStringLiteral("PD_CLASSID"))->displayLabel(), QStringLiteral("屬姓代號"));
    // The chooser lists the grid's fifty columns, not the table's further ones.
    EXPECT_EQ(m_lookup.chooser().names().size(), 50);
    EXPECT_EQ(m_lookup.chooser().names().last(), QStringLiteral("CHG_USER"));
    EXPECT_FALSE(m_lookup.chooser().names().contains(QStringLiteral("TAX_KIND")));
}

TEST_F(MultiLookupTest, SearchesKeepToTheCallersSuffix)
{
    m_lookup.beginShowing();
    m_lookup.setMatchKind(MatchKind::Prefix);
    m_lookup.setSearchText(QStringLiteral("A1"));
    EXPECT_TRUE(m_lookup.search(QStringLiteral("商品編號"), 0));
    // A1R is a raw material: the suffix leaves it out; the rows come ordered by code.
    EXPECT_EQ(shownCodes(), QStringList({QStringLiteral("A1"), QStringLiteral("A10")}));
    EXPECT_EQ(m_lookup.queryText().command,
              QStringLiteral("SELECT * FROM PRODUCT WHERE PROD_ID LIKE CAST(:PATTERN AS VARCHAR(8191)) and "
                             "FLAG = '商品' ORDER BY PROD_ID"));

    m_lookup.reset();
    EXPECT_TRUE(m_lookup.searchText().isEmpty());
    EXPECT_EQ(shownCodes().size(), 4);
}

TEST_F(MultiLookupTest, EachCodeModePicksItsCode)
{
    // Modes 0 and 3 both give the product code, mode 1 the second code and mode 2 the barcode, all
    // read from the same two rows.
    const struct
    {
        int mode;
        QStringList codes;
    } cases[] = {
        {0, {QStringLiteral("A10"), QStringLiteral("A2")}},
        {1, {QStringLiteral("A10-2"), QStringLiteral("A2-2")}},
        {2, {QStringLiteral("4710010"), QStringLiteral("4710002")}},
        {3, {QStringLiteral("A10"), QStringLiteral("A2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        m_lookup.setCodeMode(c.mode);
        m_lookup.beginShowing();
        // One dialog serves all the cases, so picks from the previous mode must be gone before the
        // lists are compared.
        m_lookup.clearPicked();
        // The goods are A1, A10, A2, B1, so record 2 is A10. The first pick takes A10 and moves on
        // to A2, which the second pick takes without moving.
        shown().setRecNo(2);
        m_lookup.pickCurrentAndNext();
        m_lookup.pickCurrent();
        EXPECT_EQ(m_lookup.pickedCodes(), c.codes);
        m_lookup.confirm();
        EXPECT_TRUE(m_lookup.isConfirmed());
        EXPECT_EQ(m_lookup.pickedCode(), c.codes.last());
    }
}

TEST_F(MultiLookupTest, PicksKeepDuplicatesAndRemovingSelectsTheEntryBefore)
{
    m_lookup.beginShowing();
    // pickCurrent() stays on its row, so the first two calls both take A1. The third call takes A1
    // once more and then steps to A10, which the fourth takes: three A1 and one A10.
    m_lookup.pickCurrent();
    m_lookup.pickCurrent();
    m_lookup.pickCurrentAndNext();
    m_lookup.pickCurrentAndNext();
    EXPECT_EQ(m_lookup.pickedCodes(), QStringList({QStringLiteral("A1"), QStringLiteral("A1"),
                                                   QStringLiteral("A1"), QStringLiteral("A10")}));
    // The return value is the index to select next. Removing entry 2 of four gives 1, the entry
    // before it; removing entry 0 gives 0, as nothing precedes it. An index past the end, such as
    // 5 with two entries left, removes nothing and gives -1.
    EXPECT_EQ(m_lookup.removePicked(2), 1);
    EXPECT_EQ(m_lookup.removePicked(0), 0);
    EXPECT_EQ(m_lookup.pickedCodes(), QStringList({QStringLiteral("A1"), QStringLiteral("A10")}));
    EXPECT_EQ(m_lookup.removePicked(5), -1);
    m_lookup.clearPicked();
    EXPECT_TRUE(m_lookup.pickedCodes().isEmpty());

    // With no rows there is nothing to pick, and the confirmation yields no code.
    m_lookup.setSearchText(QStringLiteral("ZZ"));
    m_lookup.search(QStringLiteral("商品編號"), 0);
    m_lookup.reset();
    // reset() brought the full goods list back, so the data set is closed to leave the dialog
    // without a current row.
    shown().close();
    m_lookup.pickCurrent();
    EXPECT_TRUE(m_lookup.pickedCodes().isEmpty());
    m_lookup.confirm();
    EXPECT_EQ(m_lookup.pickedCode(), QString());
}

// A long product table: the raw-material list and the goods list read a packet of 500 at a time,
// the grid's model reads the next packet as it scrolls, and the length comes from the engine.
TEST(MultiLookupPackets, BothListsReadPacketsOf500)
{
    LookupDatabase db;
    // More than two packets of 500, so reading to the end takes several fetches.
    constexpr int kMore = 1200;
    {
        // The rows go in through a separate attachment and are committed before the dialog opens
        // its lists, so both lists include them.
        data::Attachment other = data::Attachment::open(testsupport::embeddedParams(db.databasePath()));
        data::Transaction t(other);
        data::Statement insert(t, QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG) "
                                                 "VALUES (:P, 'p', :F)"));
        for (int i = 0; i < kMore; ++i)
            for (const QString flag : {QStringLiteral("商品"), QStringLiteral("原料")}) {
                // The number is padded to five digits, giving G00000 to G01199 for goods and
                // R00000 to R01199 for raw materials.
                insert.bind(QStringLiteral("P"), QStringLiteral("%1%2")
                                                     .arg(flag == QStringLiteral("商品") ? "G" : "R")
                                                     .arg(i, 5, 10, QLatin1Char('0')));
                insert.bind(QStringLiteral("F"), flag);
                insert.execute(t);
            }
        t.commit();
        other.detach();
    }
    platform::ScriptedPrompter prompter;
    dialogs::MultiLookup lookup(prompter);
    lookup.setConnection(&db.browsing());
    lookup.setResultSource(&lookup.DS_PRODUCT());
    lookup.setTableName(QStringLiteral("PRODUCT"));
    lookup.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
    lookup.setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
    lookup.openProductList();
    platform::ClientDataSet &raw = lookup.CDS_PRODUCT();
    EXPECT_EQ(raw.fetchedRecordCount(), dialogs::MultiLookup::packetRecords());
    // The 1200 added rows plus A1R and M1. The fetched count is checked again afterwards to show
    // that asking for the length did not read further packets.
    EXPECT_EQ(raw.recordCount(), kMore + 2);
    EXPECT_EQ(raw.fetchedRecordCount(), dialogs::MultiLookup::packetRecords());
    lookup.beginShowing();
    platform::ClientDataSet &goods = *lookup.DS_PRODUCT().dataSet();
    // The two lists live in separate data sets, so raw still refers to the raw materials after the
    // switch.
    ASSERT_NE(&goods, &raw);
    EXPECT_EQ(goods.fetchedRecordCount(), dialogs::MultiLookup::packetRecords());
    EXPECT_FALSE(goods.allRowsFetched());
    platform::DataSetModel model(&lookup.DS_PRODUCT());
    // Stands in for a grid scrolling to the end: 1204 rows are the 1200 added goods plus A1, A10,
    // A2 and B1, of which the first 500 are already there.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(goods.fetchedRecordCount(), kMore + 4);
    EXPECT_EQ(model.rowCount(), kMore + 4);
    EXPECT_EQ(LookupDatabase::column(goods, QStringLiteral("PROD_ID")).size(), kMore + 4);
}
