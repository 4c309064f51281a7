// Browsing by month on the demo: the month menu's arithmetic and the period query's list.
#include "billform/PeriodBrowsing.h"

#include "DemoBuilder.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDate>
#include <gtest/gtest.h>

using billform::PeriodBrowsing;

namespace {

// The arithmetic works on text of the form yyyy/MM and needs no form or database. The results are
// computed while the table is built; the loop below only compares them.
TEST(PeriodBrowsingTest, MonthMenuArithmetic)
{
    struct Case
    {
        const char *name;
        QString got;
        const char *expected;
    };
    // The year steps must keep four digits and leave the month alone: 1000/01 goes back to year
    // 999, written 0999, and 2099/12 goes on to 2100/12.
    const Case cases[] = {
        {"month entry keeps the year", PeriodBrowsing::withMonth(QStringLiteral("2006/03"), 5), "2006/05"},
        {"month entry twelve", PeriodBrowsing::withMonth(QStringLiteral("2006/03"), 12), "2006/12"},
        {"prior year", PeriodBrowsing::priorYear(QStringLiteral("2006/05")), "2005/05"},
        {"prior year pads to four digits", PeriodBrowsing::priorYear(QStringLiteral("1000/01")), "0999/01"},
        {"next year", PeriodBrowsing::nextYear(QStringLiteral("2006/05")), "2007/05"},
        {"next year over a century", PeriodBrowsing::nextYear(QStringLiteral("2099/12")), "2100/12"},
        {"current month", PeriodBrowsing::currentMonth(QDate(2026, 1, 31)), "2026/01"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row by its name.
    for (const Case &c : cases)
        EXPECT_EQ(c.got, QLatin1String(c.expected)) << c.name;
}

class PeriodQueryTest : public ::testing::Test
{
protected:
    // The database has to exist before the form logic is made on its directory, and FormShow has
    // to run before the tests can read a list.
    void SetUp() override
    {
        const QString hostDir = testsupport::newTestDirectory();
        suitedb::DemoBuilder::build({hostDir, false});
        logic = std::make_unique<billform::DrovemarleFormLogic>(hostDir, prompter, settings);
        logic->FormShow();
    }

    // The bill dates of the header list, in list order.
    QStringList dates()
    {
        QStringList list;
        auto &headers = logic->dataSets().CDS_Instorage;
        // The loop moves the form's own cursor and leaves it past the last bill, so a caller that
        // needs a current bill must position the list again.
        for (headers.first(); !headers.eof(); headers.next())
            list.append(headers.fieldByName(QStringLiteral("BILL_DATE"))->asString());
        return list;
    }

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    // Declared last so that it is destroyed first: the form logic works with the prompter and
    // settings above, and the tests change and read those settings after it is made.
    std::unique_ptr<billform::DrovemarleFormLogic> logic;
};

TEST_F(PeriodQueryTest, MonthEntriesNarrowTheListToOneMonth)
{
    const QStringList all = dates();
    ASSERT_GT(all.size(), 20);
    EXPECT_GT(QSet<QString>(all.begin(), all.end()).size(), 20) << "the first list is limited to one month";

    // Only the year of the old period counts: 2026/03 with entry 10 becomes 2026/10, in the
    // settings as well as in the label.
    settings.period = QStringLiteral("2026/03");
    logic->monthItemClick(10);
    EXPECT_EQ(settings.period, QStringLiteral("2026/10"));
    EXPECT_EQ(logic->viewState().periodText(), QStringLiteral("2026/10"));
    const QStringList october = dates();
    ASSERT_FALSE(october.isEmpty());
    for (const QString &d : october)
        EXPECT_TRUE(d.startsWith(QStringLiteral("2026/10/"))) << d.toStdString();
    EXPECT_TRUE(logic->dataSets().listLoaded());
    // Newest number first.
    auto &headers = logic->dataSets().CDS_Instorage;
    headers.first();
    // Bill numbers are compared as text. The strict comparison needs at least two October bills in
    // the demo, as one bill would be both first and last.
    const QString first = headers.fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    headers.last();
    EXPECT_GT(first, headers.fieldByName(QStringLiteral("MASTERBILLID"))->asString());
    // The lines are those of the first bill of the new list.
    headers.first();
    auto &lines = logic->dataSets().CDS_InstorageSub;
    for (lines.first(); !lines.eof(); lines.next())
        EXPECT_EQ(lines.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), first);
}

TEST_F(PeriodQueryTest, AMonthWithoutBillsGivesEmptyListsWithoutMessage)
{
    settings.period = QStringLiteral("2026/10");
    // The year step reloads the list too: 2026/10 becomes 2025/10, a month in which the demo has
    // no bills, and the step forward brings the bills back.
    logic->priorYearClick();
    EXPECT_EQ(settings.period, QStringLiteral("2025/10"));
    EXPECT_TRUE(dates().isEmpty());
    EXPECT_TRUE(logic->dataSets().CDS_InstorageSub.isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());
    logic->nextYearClick();
    EXPECT_EQ(settings.period, QStringLiteral("2026/10"));
    EXPECT_FALSE(dates().isEmpty());
    logic->thisMonthClick();
    // The expected period comes from the machine's clock, so nothing is asked of the list, whose
    // content depends on the day of the run.
    EXPECT_EQ(settings.period, QDate::currentDate().toString(QStringLiteral("yyyy/MM")));
    EXPECT_EQ(logic->viewState().periodText(), settings.period);
}

} // namespace
