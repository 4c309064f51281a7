// Search texts no stored text can match, through the lookup dialogs' real searches on a real
// database: characters Big5 cannot hold, and texts longer than any field (40,000 and 65,535
// characters). Each finds nothing with the search's own "找不到該條件資料!", never a database
// error and never every row; a long text of wildcards still matches what it means.
#include "LookupDatabase.h"
#include "dialogs/LookupQuery.h"
#include "dialogs/MultiLookup.h"
#include "dialogs/PurchaseHistory.h"
#include "dialogs/SingleLookup.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <gtest/gtest.h>

using dialogs::MatchKind;
using dialogstest::LookupDatabase;

// Runs tables of search texts through the single pick, the multi pick and the purchase history,
// and compares the rows found with what each case expects. For the two picks, the expected return
// value and message are both derived from the list of expected codes. One dialog object serves a
// whole table of cases, so the prompter's record is cleared before each search. PrintTo sits in
// Qt's namespace because gtest finds it through its argument's type; it makes string lists
// readable in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// Compared as the whole list of prompts, so a second message fails as much as a missing one.
const QString kNotFound = QStringLiteral("找不到該條件資料!");

// One search and its outcome. An empty list of codes implies a false return and exactly one
// kNotFound message; a filled one implies true and no message.
struct SearchCase
{
    const char *name;
    MatchKind kind;
    QString text;
    QStringList found; // sorted codes; empty: nothing is found
};

QList<SearchCase> supplierCases()
{
    // The first character of 甲们 does occur in stored names, so a search that merely dropped the
    // second would find rows. "A1" with 40,000 percent signs means "starts with A1" even as an
    // exact match: it finds A1, A10 and A1B, but not XA1 or XA10. Percent signs alone match all
    // twelve suppliers.
    return {
        {"a character Big5 lacks", MatchKind::Contains, QStringLiteral("甲们"), {}},
        {"the euro sign", MatchKind::Prefix, QStringLiteral("€"), {}},
        {"an emoji", MatchKind::Exact, QStringLiteral("😀"), {}},
        {"65,535 characters, contains", MatchKind::Contains, QString(65535, u'A'), {}},
        {"65,535 characters, exact", MatchKind::Exact, QString(65535, u'甲'), {}},
        {"40,000 characters, prefix", MatchKind::Prefix, QString(40000, u'A'), {}},
        {"9,000 characters, beyond the widest text", MatchKind::Prefix, QString(9000, u'A'), {}},
        {"65,535 wildcards match every row", MatchKind::Contains, QString(65535, u'%'),
         LookupDatabase::supplierCodes()},
        {"a prefix followed by 40,000 wildcards",
         MatchKind::Exact,
         QStringLiteral("A1") + QString(40000, u'%'),
         {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1B")}},
    };
}

TEST(BadSearchTextTest, TextsNoStoredValueCanMatchFindNothingInTheSinglePick)
{
    LookupDatabase db;
    const int suppliers = db.rowCount(QStringLiteral("PROVIDER"));
    platform::ScriptedPrompter prompter;
    dialogs::LookupQuery source{QStringLiteral("CDS_FAC2")};
    source.run(db.browsing(),
               QStringLiteral("SELECT PROVIDER_ID, PROVIDER_NAME FROM PROVIDER ORDER BY PROVIDER_ID"), {});
    platform::DataSource DS_Search;
    DS_Search.setDataSet(&source.dataSet());
    dialogs::SingleLookup lookup{prompter};
    lookup.setConnection(&db.browsing());
    lookup.setTableName(QStringLiteral("PROVIDER"));
    lookup.setSearchSource(&DS_Search);
    lookup.setSourceDataSet(&source.dataSet());
    lookup.beginShowing();
    for (const QString &field : {QStringLiteral("PROVIDER_ID"), QStringLiteral("PROVIDER_NAME")}) {
        for (const SearchCase &c : supplierCases()) {
            SCOPED_TRACE(field.toStdString() + ", " + c.name);
            // The last two code cases find rows, and the first name case then expects the grid to
            // show the starting list, so each search begins from a reset dialog.
            lookup.reset();
            prompter.clear();
            lookup.setMatchKind(c.kind);
            lookup.setSearchText(c.text);
            // Declared outside the macro, whose own block would end its lifetime before the
            // checks.
            bool found = false;
            ASSERT_NO_THROW(found = lookup.search(field, -1));
            // Holds only for the A1 case, with three of twelve codes: no supplier name starts with
            // A1, so its codes do not apply to the name column. The case that matches every row
            // has twelve of twelve and is still checked for names.
            if (field == QLatin1String("PROVIDER_NAME") && !c.found.isEmpty() && c.found.size() < suppliers)
                continue; // the prefix case is about codes
            QStringList codes = LookupDatabase::column(lookup.queryDataSet(), QStringLiteral("PROVIDER_ID"));
            // The expected codes are sorted, so the dialog's own row order plays no part in the
            // comparison.
            codes.sort();
            EXPECT_EQ(codes, c.found);
            EXPECT_EQ(found, !c.found.isEmpty());
            EXPECT_EQ(prompter.texts(), c.found.isEmpty() ? QStringList{kNotFound} : QStringList{});
            if (c.found.isEmpty()) {
                EXPECT_EQ(DS_Search.dataSet(), &source.dataSet()) << "the grid's source moved";
                EXPECT_TRUE(lookup.queryText().isEmpty())
                    << "a search no row can match was kept to run again";
            } else {
                // Also holds for the 65,535 percent signs, so the pattern kept for a repeated run
                // is much shorter than the text typed.
                EXPECT_LE(lookup.queryText().pattern.size(), 8191);
            }
        }
    }
    EXPECT_EQ(db.rowCount(QStringLiteral("PROVIDER")), suppliers);
}

TEST(BadSearchTextTest, TextsNoStoredValueCanMatchFindNothingInTheMultiPick)
{
    LookupDatabase db;
    platform::ScriptedPrompter prompter;
    dialogs::MultiLookup lookup{prompter};
    lookup.setConnection(&db.browsing());
    lookup.setResultSource(&lookup.DS_PRODUCT());
    lookup.setTableName(QStringLiteral("PRODUCT"));
    // The suffix starts with "and" because it follows the search's own condition, while the base
    // condition starts with "where" and stands alone. Both keep to the same goods and the same
    // order.
    lookup.setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
    lookup.setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
    lookup.openProductList();
    lookup.beginShowing();
    // "A1€" would find product A1 if the euro sign were dropped. The wildcard case expects four of
    // the six products, as A1R and M1 are 原料; the codes stand in text order, A10 before A2, and
    // are compared unsorted.
    const SearchCase cases[] = {
        {"a character Big5 lacks", MatchKind::Contains, QStringLiteral("品们"), {}},
        {"the euro sign", MatchKind::Exact, QStringLiteral("A1€"), {}},
        {"65,535 characters", MatchKind::Contains, QString(65535, u'1'), {}},
        {"40,000 characters", MatchKind::Prefix, QString(40000, u'A'), {}},
        {"65,535 wildcards",
         MatchKind::Prefix,
         QString(65535, u'%'),
         {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A2"), QStringLiteral("B1")}},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        lookup.setMatchKind(c.kind);
        lookup.setSearchText(c.text);
        bool found = false;
        ASSERT_NO_THROW(found = lookup.search(QStringLiteral("商品編號"), 0));
        EXPECT_EQ(found, !c.found.isEmpty());
        EXPECT_EQ(LookupDatabase::column(lookup.queryDataSet(), QStringLiteral("PROD_ID")), c.found);
        EXPECT_EQ(prompter.texts(), c.found.isEmpty() ? QStringList{kNotFound} : QStringList{});
    }
}

// The purchase history compares the typed code whole: a code no line can have lists nothing.
TEST(BadSearchTextTest, CodesNoLineCanHaveListNoPurchaseHistory)
{
    LookupDatabase db;
    dialogs::PurchaseHistory history;
    // Each case spoils one value and keeps the other valid, as A1 from S1 does have lines; the
    // empty result is then due to the spoilt value.
    const struct
    {
        const char *name;
        QString code;
        QString supplier;
    } cases[] = {
        {"a code with a character Big5 lacks", QStringLiteral("A1们"), QStringLiteral("S1")},
        {"an emoji", QStringLiteral("😀"), QStringLiteral("S1")},
        {"a code of 65,535 characters", QString(65535, u'A'), QStringLiteral("S1")},
        {"a code of 40,000 characters", QString(40000, u'A'), QStringLiteral("S1")},
        {"a supplier with the euro sign", QStringLiteral("A1"), QStringLiteral("S1€")},
        {"a supplier of 65,535 characters", QStringLiteral("A1"), QString(65535, u'S')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_THROW(history.query(db.browsing(), c.code, c.supplier, true));
        // Finding nothing must still leave an open data set with no rows, not a closed one.
        EXPECT_TRUE(history.dataSet().isActive());
        EXPECT_EQ(history.dataSet().recordCount(), 0);
    }
    // The same object still works after the fruitless queries. A1 from S1 has two lines in
    // INSTORAGE_SUB and one in INSTORAGEBK_SUB, which makes three.
    history.query(db.browsing(), QStringLiteral("A1"), QStringLiteral("S1"), true);
    EXPECT_EQ(history.dataSet().recordCount(), 3);
}

} // namespace
