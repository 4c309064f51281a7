// suite-host as a user starts it: under a display it opens its main window; without one it says
// how to run it and ends without crashing.
#include "TestPaths.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString hostProgram()
{
    return testsupport::binDirectory() + QStringLiteral("/suite-host");
}

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(HostWindowTest, OpensItsMainWindowUnderADisplay)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform choice, such as offscreen, would keep the window off the display that
    // xdotool searches.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(env);
    host.start(hostProgram(), {});
    ASSERT_TRUE(host.waitForStarted(10000));
    QString window;
    // The host needs time to start, so the search is repeated up to 100 times with 100 ms between
    // tries, about 10 s plus the time of the searches, and stops at the first match.
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("零售後台系統")});
        if (window.isEmpty())
            QThread::msleep(100);
    }
    EXPECT_FALSE(window.isEmpty()) << "no visible main window";
    // A window that appeared is not enough: the host must still be running afterwards.
    EXPECT_EQ(host.state(), QProcess::Running);
    host.terminate();
    host.waitForFinished(10000);
}

TEST(HostWindowTest, WithoutADisplaySaysHowToRunIt)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables go, so that Qt finds neither an X server nor a Wayland compositor, even when
    // the tests themselves run under one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(env);
    host.start(hostProgram(), {});
    // The host has to end by itself; one that hangs fails here after 20 s.
    ASSERT_TRUE(host.waitForFinished(20000));
    // An abort, which is how Qt ends a program that finds no usable platform plugin, would show as
    // CrashExit; the exit code means something only after a normal exit.
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(host.readAllStandardError().contains("xvfb-run"));
}

} // namespace
