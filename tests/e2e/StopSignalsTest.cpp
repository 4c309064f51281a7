// Asked to stop by SIGTERM, SIGINT or SIGHUP once the database client has attached, every window
// program ends the ordinary way, many times over while busy loops hold the cores: suite-host with
// the bill form open on the demo (its close step writes Bill.ini), the report preview, the send
// check and the purchase-history window, and suite-host started as ./run.sh starts it, ended by
// Ctrl+C (SIGINT to the terminal's process group). Each ends with 128 + the signal's number.
//
// A program is signalled only once it has attached: the engine is loaded and its user-interface
// thread has since slept in its event loop (the first attachment runs on that thread). Ending is
// waited for with a generous limit: the point is that it ends rather than hangs.
#include "CompanionHost.h"
#include "DesktopDriver.h"
#include "TestPaths.h"
#include "platform/desktop/ProgramNames.h"
#include "platform/desktop/PublishedItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kReadyLimitMs = 60000;
constexpr int kEndLimitMs = 20000;

// Rounds of each signal; STOP_SIGNAL_ROUNDS asks for more on a machine that has the time.
int rounds()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("STOP_SIGNAL_ROUNDS", &ok);
    return ok && asked > 0 ? asked : 10;
}

// Busy loops on the cores for as long as the object lives.
class BusyCores
{
public:
    explicit BusyCores(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyCores()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

bool engineLoaded(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libEngine12");
}

// Each thread's name and where it sleeps, for the message when a program does not end.
QString threadsOf(qint64 pid)
{
    QString out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile wchan(tasks.filePath(task + QStringLiteral("/wchan")));
        comm.open(QIODevice::ReadOnly);
        wchan.open(QIODevice::ReadOnly);
        out += QStringLiteral(" [%1 %2]")
                   .arg(QString::fromUtf8(comm.readAll().trimmed()), QString::fromUtf8(wchan.readAll()));
    }
    return out;
}

const QString kBillIni = QStringLiteral("Bill.ini");

// The form's choices before it opens: the last-input column only.
void writeBillIni(const QString &dir)
{
    QFile ini(QDir(dir).filePath(kBillIni));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[FormDrovemarleBk]\r\nSUBGRID_INDEX=6\r\n");
}

// The close step writes the form's other choices beside it.
bool closeStepRan(const QString &dir)
{
    QFile ini(QDir(dir).filePath(kBillIni));
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = ini.readAll();
    return text.contains("SUBGRID_INDEX=6") && text.contains("PID_CLASS=") && text.contains("acc_check=");
}

// One program of the table, in a host directory of its own with its own demo database.
struct Lane
{
    QString name;
    companiontest::CompanionHost host;
    bool billForm = false;                              // suite-host with the form: Bill.ini is checked
    bool terminalGroup = false;                         // run.sh's way, SIGINT to its process group only
    std::unique_ptr<platform::PublishedItem> published; // what the purchase-history window follows
    std::unique_ptr<QProcess> process;
    int calm = 0;
    bool signalled = false;
};

class StopSignalsTest : public ::testing::Test
{
protected:
    // Short: the item's socket path has at most 107 bytes.
    static QString service() { return QStringLiteral("s%1").arg(QCoreApplication::applicationPid()); }

    static std::unique_ptr<Lane> lane(const QString &name)
    {
        auto made = std::make_unique<Lane>(
            Lane{name, companiontest::CompanionHost::demo(name), false, false, nullptr, nullptr, 0, false});
        return made;
    }

    void start(Lane &lane)
    {
        lane.process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString dir = lane.host.dir();
        if (lane.billForm)
            writeBillIni(dir);
        QString program;
        QStringList args;
        if (lane.name == QLatin1String("suite-host")) {
            program = testsupport::binDirectory() + QStringLiteral("/suite-host");
            args = {QStringLiteral("--open"), QStringLiteral("mdi"), QStringLiteral("--host-dir"), dir};
        } else if (lane.name == QLatin1String("run.sh")) {
            // The run command's last steps: the engine's shared mode, then exec of the host.
            const QString firebird = QDir(dir).filePath(QStringLiteral("firebird"));
            env.insert(QStringLiteral("FIREBIRD"), firebird);
            env.insert(QStringLiteral("FIREBIRD_LOCK"), firebird + QStringLiteral("/lock"));
            program = QStringLiteral("bash");
            args = {QStringLiteral("-c"),
                    QStringLiteral("set -euo pipefail; exec \"$0\" --open mdi --host-dir \"$1\""),
                    testsupport::binDirectory() + QStringLiteral("/suite-host"), dir};
            lane.process->setChildProcessModifier([] { ::setpgid(0, 0); }); // a terminal's job
        } else if (lane.name == QLatin1String("Morvane")) {
            program = platform::ProgramNames::programFile(dir, lane.name);
            args = {QStringLiteral("FormDrovemarlebk"), QStringLiteral("202612180002")};
        } else if (lane.name == QLatin1String("Pellanor")) {
            program = platform::ProgramNames::programFile(dir, lane.name);
            args = {QStringLiteral("--month"), QStringLiteral("2026/12")};
        } else {
            program = platform::ProgramNames::programFile(dir, lane.name);
            args = {QStringLiteral("--service"), service()};
        }
        lane.process->setProcessEnvironment(env);
        lane.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        lane.process->start(program, args);
        lane.calm = 0;
        lane.signalled = false;
    }

    // Attached and idle since: the engine is loaded and the user-interface thread sleeps in poll.
    static bool ready(Lane &lane)
    {
        const qint64 pid = lane.process->processId();
        if (pid <= 0 || !engineLoaded(pid)) {
            lane.calm = 0;
            return false;
        }
        lane.calm = e2e::sleepsInPoll(pid) ? lane.calm + 1 : 0;
        return lane.calm >= 6;
    }

    static void signal(Lane &lane, int signalNumber)
    {
        const qint64 pid = lane.process->processId();
        ::kill(lane.terminalGroup ? -pid : pid, signalNumber);
        lane.signalled = true;
    }
};

TEST_F(StopSignalsTest, EveryWindowProgramEndsOnEachStopSignalOnceAttachedUnderLoad)
{
    std::vector<std::unique_ptr<Lane>> lanes;
    for (const QString &name :
         {QStringLiteral("suite-host"), QStringLiteral("run.sh"), QStringLiteral("Morvane"),
          QStringLiteral("Pellanor"), QStringLiteral("Harrowmere")}) {
        lanes.push_back(lane(name));
        Lane &l = *lanes.back();
        l.billForm = name == QLatin1String("suite-host") || name == QLatin1String("run.sh");
        l.terminalGroup = name == QLatin1String("run.sh");
        if (name != QLatin1String("suite-host") && name != QLatin1String("run.sh"))
            l.host.addProgram(name);
        if (name == QLatin1String("run.sh")) {
            QProcess script;
            script.start(QStringLiteral("bash"),
                         {testsupport::sourceDirectory() + QStringLiteral("/scripts/embedded-firebird.sh"),
                          l.host.filePath(QStringLiteral("firebird"))});
            ASSERT_TRUE(script.waitForFinished(30000) && script.exitCode() == 0);
        }
        if (name == QLatin1String("Harrowmere")) {
            l.published = std::make_unique<platform::PublishedItem>(
                service(), QStringLiteral("DdeServerInst"), QStringLiteral("DdeServerInstItem1"));
            l.published->publish(QStringLiteral("F024"));
        }
    }

    const BusyCores busy(int(qBound(2u, std::thread::hardware_concurrency(), 6u)));
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    const int steps = 3 * rounds();
    for (int step = 0; step < steps; ++step) {
        const int signalNumber = stopSignals[step % 3];
        for (auto &l : lanes)
            start(*l);
        // Each program is signalled once attached; all end, or the step fails naming the one that
        // did not and where its threads wait.
        QElapsedTimer clock;
        clock.start();
        bool allSignalled = false;
        while (!allSignalled && clock.elapsed() < kReadyLimitMs) {
            QCoreApplication::processEvents(); // the published item answers the window
            allSignalled = true;
            for (auto &l : lanes) {
                if (!l->signalled && l->process->state() == QProcess::Running && ready(*l))
                    signal(*l, l->terminalGroup ? SIGINT : signalNumber);
                allSignalled = allSignalled && l->signalled;
            }
            QThread::msleep(10);
        }
        for (auto &l : lanes) {
            const int expected = l->terminalGroup ? SIGINT : signalNumber;
            SCOPED_TRACE(
                QStringLiteral("%1, signal %2, step %3").arg(l->name).arg(expected).arg(step).toStdString());
            EXPECT_TRUE(l->signalled) << "never attached and idle; state " << l->process->state();
            QElapsedTimer end;
            end.start();
            while (l->process->state() != QProcess::NotRunning && end.elapsed() < kEndLimitMs) {
                QCoreApplication::processEvents();
                l->process->waitForFinished(20);
            }
            if (l->process->state() != QProcess::NotRunning) {
                ADD_FAILURE() << "did not end; threads:" << threadsOf(l->process->processId()).toStdString();
                l->process->kill();
                l->process->waitForFinished(10000);
                continue;
            }
            EXPECT_EQ(l->process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(l->process->exitCode(), 128 + expected);
            if (l->billForm) {
                EXPECT_TRUE(closeStepRan(l->host.dir())) << "the form's close step did not write Bill.ini";
            }
        }
        if (HasFailure())
            return;
    }
}

} // namespace
