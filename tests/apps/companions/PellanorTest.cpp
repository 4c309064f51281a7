// The send check: the bills of one month, each once, with the voucher state the bill form uses
// (a voucher row with a number); the window filters the bills not yet transferred and answers the
// running-copy probe while open; the program lists a month without a window.
#include "CompanionHost.h"
#include "Pellanor/SendCheckList.h"
#include "Pellanor/ui/PellanorWindow.h"
#include "TestDatabase.h"
#include "TestRows.h"
#include "platform/desktop/RunningCopy.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using companiontest::TestBill;
using companiontest::TestRows;

namespace {

// Asks before it sleeps, so a state already reached returns at once. False means the probe had not
// given the wanted answer by the time timeoutMs ran out.
bool waitForProbe(bool answering, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(timeoutMs)) {
        if (platform::RunningCopy::exists(QStringLiteral("TFormDunmarrow")) == answering)
            return true;
        // The sleep blocks this thread and runs no event loop, so a window of this process would
        // get no events during the wait. The tests wait here either for no window to answer or for
        // one in another process.
        QThread::msleep(100);
    }
    return false;
}

// SetUp runs before each test, so a test gets its own database copy with the same five bills and
// four voucher rows. The expected counts below all follow from these rows, so a bill added here
// changes them.
class PellanorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_params = testsupport::embeddedParams(testsupport::copyOfSchemaDatabase());
        m_rows = std::make_unique<TestRows>(m_params);
        // Four bills fall in December 2026 and one in November. The two of 12/05 differ only in
        // their id, and the November bill must stay out of the December list.
        addBill(QStringLiteral("202612010001"), QStringLiteral("2026/12/01"));
        addBill(QStringLiteral("202612050001"), QStringLiteral("2026/12/05"));
        addBill(QStringLiteral("202612050002"), QStringLiteral("2026/12/05"));
        addBill(QStringLiteral("202612200001"), QStringLiteral("2026/12/20"));
        addBill(QStringLiteral("202611300001"), QStringLiteral("2026/11/30"));
        // The first bill has two numbered rows, V1 and V2. It must still be listed once, and the
        // list test expects V1 for it.
        addVoucher(QStringLiteral("V1"), QStringLiteral("202612010001"));
        addVoucher(QStringLiteral("V2"), QStringLiteral("202612010001")); // a second row of the same bill
        addVoucher(QString(), QStringLiteral("202612050001"));            // not numbered yet
        addVoucher(QStringLiteral("V3"), QStringLiteral("202612200001"));
    }
    void addBill(const QString &id, const QString &date)
    {
        TestBill bill;
        bill.id = id;
        bill.billDate = date;
        m_rows->addBill(bill);
    }
    // An empty number makes a voucher row that exists but has no number, which must not count as
    // transferred.
    void addVoucher(const QString &number, const QString &billId)
    {
        // The number is passed as an invalid QVariant when empty, not as an empty string.
        // SOURCE_FLAG and CHG_DATE are the same for every row, so the rows differ only in number
        // and bill.
        m_rows->exec(QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, CHG_DATE) "
                                    "VALUES (:NO, :ID, 'H', '2026/12/21')"),
                     {{QStringLiteral("NO"), number.isEmpty() ? QVariant() : QVariant(number)},
                      {QStringLiteral("ID"), billId}});
    }

    data::AttachParams m_params;
    std::unique_ptr<TestRows> m_rows;
};

TEST_F(PellanorTest, MonthListsEachBillOnceWithItsVoucherState)
{
    const QList<pellanor::SentBill> bills =
        pellanor::SendCheckList::read(m_rows->attachment(), QStringLiteral("2026/12"));
    QStringList seen;
    // Packs a bill into "id:voucher", or "id:-" when not transferred, so a single comparison
    // checks the count, the order and the state. 202612050001 has a row without a number and
    // 202612050002 has no row at all; both must give "-".
    for (const pellanor::SentBill &b : bills)
        seen << b.billId + u':' + (b.transferred() ? b.voucherId : QStringLiteral("-"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("202612010001:V1"), QStringLiteral("202612050001:-"),
                                 QStringLiteral("202612050002:-"), QStringLiteral("202612200001:V3")}));
    // A well-formed month without bills is an empty list, not an error.
    EXPECT_TRUE(pellanor::SendCheckList::read(m_rows->attachment(), QStringLiteral("2027/01")).isEmpty());
    // Month 13, a wrong separator, a one-digit month and a null string must each be refused with
    // an exception, so a mistyped month is not taken for one without bills.
    for (const QString &bad :
         {QStringLiteral("2026/13"), QStringLiteral("2026-12"), QStringLiteral("2026/1"), QString()})
        EXPECT_THROW(pellanor::SendCheckList::read(m_rows->attachment(), bad), std::invalid_argument)
            << bad.toStdString();
}

TEST_F(PellanorTest, WindowFiltersPendingBillsAndAnswersTheProbeWhileOpen)
{
    // A send check open elsewhere would answer under the same name and make the last probe of this
    // test fail, so the test stops here if one stays open.
    ASSERT_TRUE(waitForProbe(false, 5000)) << "another send check is open";
    {
        // The window gets its bills through this callback, which reads on the fixture's
        // attachment. The inner block destroys the window before the final probe.
        pellanor::PellanorWindow window(
            [this](const QString &month) {
                return pellanor::SendCheckList::read(m_rows->attachment(), month);
            },
            QStringLiteral("2026/12"));
        window.show();
        auto *table = window.findChild<QTableWidget *>(QStringLiteral("BillTable"));
        EXPECT_EQ(table->rowCount(), 4);
        // Two of the four December bills have no numbered voucher: 202612050001 and 202612050002.
        EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("SummaryLabel"))
                        ->text()
                        .contains(QStringLiteral("未拋轉 2 張")));
        window.findChild<QCheckBox *>(QStringLiteral("PendingOnly"))->setChecked(true);
        // Must be an assertion that stops the test, because item() returns null for a row that
        // does not exist and the next lines dereference it.
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("202612050001"));
        EXPECT_EQ(table->item(1, 6)->text(), QStringLiteral("未拋轉"));

        // The pending box is still ticked here. The November bill has no voucher, so it passes the
        // filter and gives one row.
        window.setMonth(QStringLiteral("2026/11"));
        window.refresh();
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_TRUE(platform::RunningCopy::exists(QStringLiteral("TFormDunmarrow")));
    }
    EXPECT_FALSE(platform::RunningCopy::exists(QStringLiteral("TFormDunmarrow")))
        << "a closed window still answers";
}

TEST_F(PellanorTest, ProgramListsAMonthAndItsWindowAnswersTheProbe)
{
    // The program runs in its own process on the database described by m_params, so the fixture
    // lets go of its rows first. Nothing later in this test uses m_rows.
    m_rows->release();
    companiontest::CompanionHost host(m_params);
    host.addProgram(QStringLiteral("Pellanor"));
    const companiontest::ProgramRun list =
        host.run(QStringLiteral("Pellanor"),
                 {QStringLiteral("--month"), QStringLiteral("2026/12"), QStringLiteral("--list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // The fields are separated by tabs and the line ends with the voucher number. The fixture sets
    // only the bill's id and date, so the supplier, its name and 1050 rest on the defaults of the
    // test helpers.
    EXPECT_TRUE(
        list.out.contains(QStringLiteral("202612200001\t2026/12/20\tF001\t大華食品股份有限公司\t1050\tV3\n")))
        << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(QStringLiteral("4 bills, 2 transferred, 2 not transferred")))
        << list.out.toStdString();
    // Month and year in the wrong order must end the program with exit code 2, not with an empty
    // list and 0.
    EXPECT_EQ(
        host.run(QStringLiteral("Pellanor"), {QStringLiteral("--month"), QStringLiteral("12/2026")}).exitCode,
        2);

    // Without this, a copy that was already open would satisfy the wait for the new window.
    ASSERT_TRUE(waitForProbe(false, 5000)) << "another send check is open";
    // Started without arguments, the program opens its window instead of printing a list.
    std::unique_ptr<QProcess> window(host.start(QStringLiteral("Pellanor"), {}));
    ASSERT_TRUE(window->waitForStarted(10000));
    // The longer limit leaves time for a whole process to start and show its window.
    EXPECT_TRUE(waitForProbe(true, 20000)) << "the open window does not answer";
    // A killed process runs no closing code, so the probe must stop answering through the end of
    // the process alone.
    window->kill();
    window->waitForFinished(10000);
    EXPECT_TRUE(waitForProbe(false, 5000));
}

} // namespace
