// The real pointer moving over the bill form's top band publishes the current bill's supplier,
// wherever on the band it rests: on a toolbar button, on the month button and the period beneath
// it, and on the purchase-kind group. A listener of the published item, as the purchase-history
// window is, receives PROVIDER_ID after each move. The window carries the suite's icon.
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/desktop/PublishedItemListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace e2e;

const QString kFormTitle = QStringLiteral("^總部寄賣退貨作業$");

// Polls with the event loop running, so that the listener reads what arrives.
bool waitWithEvents(const std::function<bool()> &condition, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QSet<QString> billSuppliers(const QString &database)
{
    data::Attachment attachment = data::Attachment::open(testsupport::embeddedParams(database));
    data::Transaction t(attachment, data::TransactionKind::ReadOnly);
    data::Statement s(t, QStringLiteral("SELECT DISTINCT PROVIDER_ID FROM INSTORAGEBK_MASTER"));
    s.open(t);
    QSet<QString> out;
    while (s.next())
        out.insert(s.value(0).toString().trimmed());
    return out;
}

TEST(BandPublishE2ETest, PointerOverAnyPartOfTheTopBandPublishesTheSupplier)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-band-publish"));
    suitedb::DemoBuilder::build({hostDir, false});
    const QSet<QString> suppliers =
        billSuppliers(QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName()));

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(testsupport::binDirectory() + QStringLiteral("/suite-host"),
               {QStringLiteral("--host-dir"), hostDir, QStringLiteral("--open"), QStringLiteral("modal")});
    ASSERT_TRUE(host.waitForStarted(10000));
    struct Stop
    {
        QProcess &p;
        ~Stop()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(10000);
            }
        }
    } stop{host};
    ASSERT_TRUE(waitUntil([] { return !visibleWindows(kFormTitle).isEmpty(); })) << "the form did not open";
    const QString form = visibleWindows(kFormTitle).first();
    waitIdle(host.processId());
    // The suite's own icon, not the toolkit's stock one (which sets no icon on the window).
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), form, QStringLiteral("_NET_WM_ICON")});
    ASSERT_TRUE(xprop.waitForFinished(10000));
    EXPECT_TRUE(QString::fromUtf8(xprop.readAllStandardOutput())
                    .startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL) =")))
        << "the form's window has no icon of its own";

    platform::PublishedItemListener listener(QStringLiteral("suite-host"), QStringLiteral("DdeServerInst"),
                                             QStringLiteral("DdeServerInstItem1"));
    QStringList received;
    QObject::connect(&listener, &platform::PublishedItemListener::textReceived,
                     [&received](const QString &text) { received.append(text); });
    ASSERT_TRUE(waitWithEvents([&] { return listener.connectToItem(200); })) << "no published item to follow";

    // Places on the band in the form's own coordinates (the display runs no window manager, so
    // the window has no frame): the row of the toolbar's buttons, the month button and the
    // period under it, the purchase-kind group.
    const struct
    {
        const char *what;
        int x, y;
    } places[] = {
        {"新增F5", 32, 24},    {"更新", 278, 24},       {"列印F2", 518, 24},
        {"年月選擇", 629, 14}, {"the period", 629, 36}, {"進退單別", 759, 34},
    };
    for (const auto &place : places) {
        const qsizetype before = received.size();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), form, QString::number(place.x),
                 QString::number(place.y)});
        waitIdle(host.processId());
        ASSERT_TRUE(waitWithEvents([&] { return received.size() > before; }, 5000))
            << "nothing published with the pointer over " << place.what;
        EXPECT_TRUE(suppliers.contains(received.last()))
            << place.what << ": \"" << received.last().toStdString() << "\" is no bill's supplier";
    }
}

} // namespace
