// A program asked to stop by a signal leaves its event loop, nested loops included, with the code a
// shell reports for that signal, instead of staying up or dying in the middle of its work.
#include "platform/desktop/QuitOnSignals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(QuitOnSignalsTest, EachStopSignalEndsTheEventLoopsWithItsExitCode)
{
    ASSERT_TRUE(platform::QuitOnSignals::install());
    ASSERT_TRUE(platform::QuitOnSignals::install()) << "a second install keeps the first socket";
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        int nestedResult = 0;
        // The signal arrives while a nested loop runs, as when a message box is open.
        QTimer::singleShot(0, [&] {
            QEventLoop nested;
            QTimer::singleShot(10, [signalNumber] { std::raise(signalNumber); });
            nestedResult = nested.exec();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
        guard.start(10000);
        EXPECT_EQ(QCoreApplication::exec(), 128 + signalNumber);
        EXPECT_EQ(nestedResult, 128 + signalNumber);
    }
}

} // namespace
