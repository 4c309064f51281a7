// The purchase-history query on a real database: the lines of one product from purchases and
// returns, by any of its three codes, restricted to the supplier or not, ordered by date, with
// the columns titled; an empty code finds only lines with empty codes.
#include "dialogs/PurchaseHistory.h"

#include "LookupDatabase.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

using dialogstest::LookupDatabase;

// Opened so that Google Test's argument-dependent lookup finds the overload for Qt's list type.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

TEST(PurchaseHistoryTest, LinesOfTheProductFromBothTablesOrderedByDate)
{
    LookupDatabase db;
    dialogs::PurchaseHistory history;
    // Dates and flags are parallel lists, one entry per expected line. The unrestricted A1 case
    // adds 2026/02/01 and 2026/04/01, lines the supplier restriction drops. A1-2 finds just the
    // 2026/02/15 return, which A1 and 4710001 find as well. The text with quotes is compared as
    // one whole code, so it matches nothing even without the restriction.
    const struct
    {
        const char *code;
        bool restricted;
        QStringList dates;
        QStringList flags;
    } cases[] = {
        {"A1",
         true,
         {QStringLiteral("2026/01/10"), QStringLiteral("2026/02/15"), QStringLiteral("2026/03/05")},
         {QStringLiteral("進貨"), QStringLiteral("寄退"), QStringLiteral("進貨")}},
        {"4710001",
         true,
         {QStringLiteral("2026/01/10"), QStringLiteral("2026/02/15"), QStringLiteral("2026/03/05")},
         {QStringLiteral("進貨"), QStringLiteral("寄退"), QStringLiteral("進貨")}},
        {"A1-2", true, {QStringLiteral("2026/02/15")}, {QStringLiteral("寄退")}},
        {"A1",
         false,
         {QStringLiteral("2026/01/10"), QStringLiteral("2026/02/01"), QStringLiteral("2026/02/15"),
          QStringLiteral("2026/03/05"), QStringLiteral("2026/04/01")},
         {QStringLiteral("進貨"), QStringLiteral("進貨"), QStringLiteral("寄退"), QStringLiteral("進貨"),
          QStringLiteral("寄退")}},
        {"", true, {QStringLiteral("2026/05/01")}, {QStringLiteral("進貨")}},
        {"A1' OR '1'='1", false, {}, {}},
        {"A1-2345678901234567890", true, {}, {}}, // longer than any code column
    };
    // The same history object runs every query, so each result must fully replace the one before
    // it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // A1 appears twice, so the code alone would not identify a failing case.
        SCOPED_TRACE(c.restricted);
        // S1 is passed in the unrestricted cases too, where it must not narrow the result.
        history.query(db.browsing(), QString::fromLatin1(c.code), QStringLiteral("S1"), c.restricted);
        EXPECT_EQ(LookupDatabase::column(history.dataSet(), QStringLiteral("BILL_DATE")), c.dates);
        EXPECT_EQ(LookupDatabase::column(history.dataSet(), QStringLiteral("FLAG")), c.flags);
        if (c.restricted)
            for (const QString &supplier :
                 LookupDatabase::column(history.dataSet(), QStringLiteral("PROVIDER_ID")))
                EXPECT_EQ(supplier, QStringLiteral("S1"));
    }
    // From here on the checks see the last case, which found no lines: the columns and their
    // titles are there even for an empty result.
    EXPECT_EQ(history.dataSource().dataSet(), &history.dataSet());
    EXPECT_TRUE(history.dataSet().isReadOnly());
    // Stops the test on a wrong column count, before the loop reads fields by position.
    ASSERT_EQ(history.dataSet().fieldCount(), 13);
    const QList<dialogs::HistoryColumn> &columns = dialogs::PurchaseHistory::columns();
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(history.dataSet().field(i)->fieldName(), columns[i].fieldName);
        EXPECT_EQ(history.dataSet().field(i)->displayLabel(), columns[i].title);
    }
}
