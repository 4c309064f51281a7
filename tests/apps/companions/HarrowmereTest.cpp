// The purchase-history window follows the published supplier: a supplier published before or
// after it opens is shown with its history, a new one replaces it, "Close" closes the window (and
// ends the program); the window answers the running-copy probe while open.
#include "CompanionHost.h"
#include "Harrowmere/ui/HarrowmereWindow.h"
#include "Quillon/PurchaseHistory.h"
#include "Quillon/ui/HistoryTable.h"
#include "TestDatabase.h"
#include "TestRows.h"
#include "platform/desktop/PublishedItem.h"
#include "platform/desktop/RunningCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using companiontest::TestRows;
using harrowmere::HarrowmereWindow;

namespace {

// The publisher and the window both live in this test process, so delivery depends on the events
// processed here; a plain sleep would starve it. The condition is tested before the timer, so one
// that already holds returns true at once, without running any events.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        // One round handles events for at most 50 ms, and the short sleep after it keeps the loop
        // from spinning while nothing arrives.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// The process id keeps test programs that run at the same time apart. Within one process each call
// gives the same name, which is why publisher and window can call it separately and still meet.
QString uniqueService()
{
    return QStringLiteral("harrowtest%1").arg(QCoreApplication::applicationPid());
}

// Every test starts on its own database copy with two receipts for F001 and one for F002, so the
// row count alone (2, 1 or 0) tells whose history the table shows.
class HarrowmereTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_params = testsupport::embeddedParams(testsupport::copyOfSchemaDatabase());
        m_rows = std::make_unique<TestRows>(m_params);
        m_rows->addSupplier(QStringLiteral("F001"), QStringLiteral("大華食品股份有限公司"));
        m_rows->addSupplier(QStringLiteral("F002"), QStringLiteral("永信飲料有限公司"));
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P1"), QStringLiteral("洋芋片"),
                            QStringLiteral("2026/10/01"), 18);
        m_rows->addReceived(QStringLiteral("F001"), QStringLiteral("P2"), QStringLiteral("海苔捲"),
                            QStringLiteral("2026/10/02"), 28);
        m_rows->addReceived(QStringLiteral("F002"), QStringLiteral("P3"), QStringLiteral("綠茶"),
                            QStringLiteral("2026/10/03"), 12);
    }
    // The returned function holds this fixture's pointer and reads through m_rows at each call, so
    // a window built with it must be gone before the fixture is.
    HarrowmereWindow::Reader reader()
    {
        return [this](const QString &id) {
            return harrowmere::SupplierHistory{
                quillon::PurchaseHistory::supplierName(m_rows->attachment(), id),
                quillon::PurchaseHistory::read(m_rows->attachment(), id)};
        };
    }

    data::AttachParams m_params;
    std::unique_ptr<TestRows> m_rows;
};

TEST_F(HarrowmereTest, WindowShowsEachPublishedSupplierAndClosesOnClose)
{
    platform::PublishedItem published(uniqueService(), HarrowmereWindow::topic(), HarrowmereWindow::item());
    published.publish(QStringLiteral("F001")); // before the window opens
    HarrowmereWindow window(reader(), uniqueService());
    window.show();
    EXPECT_TRUE(platform::RunningCopy::exists(QStringLiteral("TFormHarrowmere")));
    ASSERT_TRUE(waitUntil([&] { return window.supplier() == QStringLiteral("F001"); }))
        << "the current text did not arrive";
    EXPECT_EQ(window.table().rowCount(), 2);

    published.publish(QStringLiteral("F002"));
    ASSERT_TRUE(waitUntil([&] { return window.supplier() == QStringLiteral("F002"); }));
    ASSERT_EQ(window.table().rowCount(), 1);
    // P3 was received only from F002. Together with the count of 1 it shows that the table was
    // refilled and not extended: appended rows would have given 3.
    EXPECT_EQ(window.table().item(0, 0)->text(), QStringLiteral("P3"));

    published.publish(QStringLiteral("Close"));
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); })) << "Close did not close the window";
}

TEST_F(HarrowmereTest, BillWithoutASupplierShowsNoHistory)
{
    platform::PublishedItem published(uniqueService(), HarrowmereWindow::topic(), HarrowmereWindow::item());
    HarrowmereWindow window(reader(), uniqueService());
    window.show();
    published.publish(QStringLiteral("F001"));
    // The history has to be on screen before the blank is published. Otherwise the wait for 0 rows
    // below would be met by a window that had not shown anything yet.
    ASSERT_TRUE(waitUntil([&] { return window.table().rowCount() == 2; }));

    published.publish(QString()); // a new bill, no supplier chosen yet
    EXPECT_TRUE(waitUntil([&] { return window.table().rowCount() == 0; }))
        << "the previous supplier's history stays";
    EXPECT_EQ(window.supplier(), QString());
    const auto *title = window.findChild<QLabel *>(QStringLiteral("SupplierLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->text().contains(QStringLiteral("F001")));

    // F001 was also the last supplier before the blank. The blank must therefore count as a change
    // of its own; a window that still held F001 as current could skip this text as already shown.
    published.publish(QStringLiteral("F001")); // the same supplier again is shown again
    EXPECT_TRUE(waitUntil([&] { return window.table().rowCount() == 2; }));
}

TEST_F(HarrowmereTest, WindowFindsABillFormThatStartsLater)
{
    HarrowmereWindow window(reader(), uniqueService());
    window.show();
    // No item exists under this service yet, so the window has opened with nothing to attach to
    // and must find the publisher by itself once it is created below.
    EXPECT_FALSE(window.isFollowing());
    platform::PublishedItem published(uniqueService(), HarrowmereWindow::topic(), HarrowmereWindow::item());
    ASSERT_TRUE(waitUntil([&] { return window.isFollowing(); })) << "the window does not retry";
    published.publish(QStringLiteral("F001"));
    EXPECT_TRUE(waitUntil([&] { return window.table().rowCount() == 2; }));
}

TEST_F(HarrowmereTest, ProgramAnswersTheProbeUntilTheBillFormSaysClose)
{
    m_rows->release();
    companiontest::CompanionHost host(m_params);
    host.addProgram(QStringLiteral("Harrowmere"));
    platform::PublishedItem published(uniqueService(), HarrowmereWindow::topic(), HarrowmereWindow::item());
    // The program is a separate process with another process id, so it could not work out this
    // name itself; it gets the service as an argument.
    std::unique_ptr<QProcess> program(
        host.start(QStringLiteral("Harrowmere"), {QStringLiteral("--service"), uniqueService()}));
    ASSERT_TRUE(program->waitForStarted(10000));
    // The wait keeps this process handling events while the program starts, so the item published
    // here can be served to it meanwhile.
    ASSERT_TRUE(
        waitUntil([] { return platform::RunningCopy::exists(QStringLiteral("TFormHarrowmere")); }, 20000));
    // The window follows the item before it answers the probe.
    published.publish(QStringLiteral("F001"));
    published.publish(QStringLiteral("Close"));
    EXPECT_TRUE(waitUntil([&] { return program->state() == QProcess::NotRunning; }, 20000))
        << "Close did not end it";
    // A program that ignored Close is ended here, after the failure has been recorded, so that it
    // does not go on running and answering the probe for later tests.
    if (program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished(5000);
    }
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(platform::RunningCopy::exists(QStringLiteral("TFormHarrowmere")));
}

} // namespace
