// "列印F2" on the bill form in this test's own window on the X display (no window manager): the
// report program's preview opens beside the form and the clerk works in it; once it is closed,
// the keyboard is back in the form on the control that had it, and the next F-key answers. Every
// key goes through the X server.
#include "CompanionHost.h"
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "FirebirdServer.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/RunningCopy.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <stdexcept>

using platform::DataSetState;

namespace {

using namespace e2e;

void press(const QString &key)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), key});
}

TEST(PrintFocusE2ETest, TheKeyboardComesBackToTheFormWhenTheReportPreviewCloses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X display of the test command";
    ASSERT_FALSE(platform::RunningCopy::exists(QStringLiteral("TFormMorvane"))) << "a report program is open";
    companiontest::CompanionHost host(data::AttachParams{}, QStringLiteral("e2e-print-focus"));
    host.writeConnection(companiontest::serverDemo(host));
    host.addProgram(QStringLiteral("Morvane"));
    platform::HostDirectory::setOverride(host.dir());
    struct Reset
    {
        ~Reset()
        {
            platform::HostDirectory::setOverride(QString());
            // A preview left open by a failed step.
            const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                           QStringLiteral("預覽列印$"), QStringLiteral("getwindowpid")});
            for (const QString &pid : found.split(u'\n', Qt::SkipEmptyParts))
                ::kill(pid_t(pid.toLongLong()), SIGKILL);
        }
    } reset;

    auto form = std::make_unique<TFormDrovemarle>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_EQ(form->showStepError(), QString());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(form->winId())});
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The control the clerk was in: the memo, far from the form's first control.
    QWidget *memo = form->findChild<QWidget *>(QStringLiteral("bsSkinDBMemo1"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }));

    press(QStringLiteral("F2"));
    const QString previewName = QStringLiteral("預覽列印$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows(previewName).isEmpty(); }, 30000))
        << "no preview window";
    // The clerk clicks into the preview: the keyboard is there, not with the form.
    const QString preview = visibleWindows(previewName).first();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000));

    // Esc closes the preview and ends the report program.
    QTest::qWait(300);
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows(previewName).isEmpty(); }, 10000))
        << "the preview did not close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 5000))
        << "the form did not get the keyboard back";
    EXPECT_EQ(QApplication::focusWidget(), memo) << "on the control that had it";

    // The next F-key answers.
    platform::ClientDataSet &bills = form->formLogic().dataSets().CDS_Instorage;
    press(QStringLiteral("F7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bills.state() == DataSetState::Edit; }, 3000))
        << "F7 did not answer";
    press(QStringLiteral("F9"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bills.state() == DataSetState::Browse; }, 3000));
}

} // namespace
