// The bill form's window in suite-host under a window manager's hands: the modal form iconified
// and restored in the middle of a new bill keeps the bill, which then saves with its lines, and
// only the window's close command ends it; quitting the host with the form open still runs the
// form's close step. The display runs no window manager, so the driver does a window manager's
// part of each request.
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace e2e;

const QString kHostTitle = QStringLiteral("^零售後台系統");
const QString kFormTitle = QStringLiteral("^總部寄賣退貨作業$");
const QString kFormCaption = QStringLiteral("總部寄賣退貨作業");

QStringList column(const QString &database, const QString &sql, const QString &number = QString())
{
    data::Attachment attachment = data::Attachment::open(testsupport::embeddedParams(database));
    data::Transaction t(attachment, data::TransactionKind::ReadOnly);
    data::Statement s(t, sql);
    if (!number.isEmpty())
        s.bind(QStringLiteral("N"), number);
    s.open(t);
    QStringList out;
    while (s.next())
        out.append(s.value(0).toString().trimmed());
    return out;
}

// A scratch host directory on the demo, with the clerk's last-input column after "折扣%" (the
// grid's seventh column) and nothing else of the form's choices yet.
QString newHostDirectory(const QString &name)
{
    const QString hostDir = testsupport::newTestDirectory(name);
    suitedb::DemoBuilder::build({hostDir, false});
    QFile ini(QDir(hostDir).filePath(QStringLiteral("Bill.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[FormDrovemarleBk]\r\nSUBGRID_INDEX=6\r\n");
    return hostDir;
}

// The form's close step writes all three of its choices.
bool closeStepRan(const QString &hostDir)
{
    const platform::IniFile ini(QDir(hostDir).filePath(QStringLiteral("Bill.ini")));
    for (const char *key : {"PID_CLASS", "SUBGRID_INDEX", "acc_check"})
        if (!ini.hasValue(QStringLiteral("FormDrovemarleBk"), QLatin1String(key)))
            return false;
    return ini.readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("SUBGRID_INDEX"), QString()) ==
           QLatin1String("6");
}

// suite-host on a host directory, stopped at the end of the test if it still runs.
class Host
{
public:
    Host(const QString &hostDir, const QString &open)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(testsupport::binDirectory() + QStringLiteral("/suite-host"),
                        {QStringLiteral("--host-dir"), hostDir, QStringLiteral("--open"), open});
    }
    ~Host()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Keys go to the window that has the input focus, as a keyboard's do.
    void keys(const QStringList &keys) const
    {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
        waitIdle(pid());
    }
    void key(const QString &key, int times = 1) const
    {
        for (int i = 0; i < times; ++i)
            keys({key});
    }
    void type(const QString &text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        waitIdle(pid());
    }

private:
    QProcess m_process;
};

QString firstVisible(const QString &pattern)
{
    const QStringList found = visibleWindows(pattern);
    return found.isEmpty() ? QString() : found.first();
}

TEST(FormWindowE2ETest, ModalFormIconifiedAndRestoredKeepsTheBillBeingEnteredUntilItsCloseCommand)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    const QString hostDir = newHostDirectory(QStringLiteral("e2e-modal-iconify"));
    const QString database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    const QStringList billsBefore =
        column(database, QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER"));

    Host host(hostDir, QStringLiteral("modal"));
    ASSERT_TRUE(host.process().waitForStarted(10000));
    ASSERT_TRUE(waitUntil([] { return !firstVisible(kFormTitle).isEmpty(); }))
        << "the modal form did not open";
    const QString form = firstVisible(kFormTitle);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), form});
    waitIdle(host.pid());

    // A new bill of supplier F024 with two lines, not saved yet.
    host.key(QStringLiteral("F5"));
    host.key(QStringLiteral("Home"));
    host.type(QStringLiteral("20261218"));
    host.key(QStringLiteral("Return"), 2);
    host.type(QStringLiteral("F024"));
    host.key(QStringLiteral("Return"), 9); // through the header to the grid
    host.key(QStringLiteral("Down"));      // the first line, its cursor on the product code
    const char *lines[][2] = {{"10070602", "3"}, {"10070603", "2"}};
    for (const auto &line : lines) {
        if (&line != &lines[0])
            host.key(QStringLiteral("Return")); // the next line's product code
        host.type(QString::fromLatin1(line[0]));
        host.key(QStringLiteral("Return"), 2); // the code resolved; past the name
        host.type(QString::fromLatin1(line[1]));
        host.key(QStringLiteral("Return"), 4); // past the unit, the prices and the last input column
    }
    ASSERT_EQ(visibleWindows(kFormTitle).size(), 1) << "a message box came up while the bill was typed";

    iconify(form);
    ASSERT_TRUE(waitUntil([] { return firstVisible(kFormTitle).isEmpty(); })) << "the form did not iconify";
    waitIdle(host.pid());
    EXPECT_TRUE(host.running());
    ASSERT_TRUE(windowsNamed(kFormTitle).contains(form)) << "iconifying the modal form destroyed it";
    EXPECT_FALSE(closeStepRan(hostDir)) << "iconifying is not closing";

    deiconify(form);
    ASSERT_TRUE(waitUntil([&] { return firstVisible(kFormTitle) == form; })) << "the form did not come back";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), form});
    waitIdle(host.pid());
    host.key(QStringLiteral("F8"));
    ASSERT_EQ(visibleWindows(kFormTitle).size(), 1) << "a message box came up on saving";

    // Only the window's close command ends the modal form, through its close step.
    EXPECT_FALSE(closeStepRan(hostDir));
    sendCloseCommand(form);
    EXPECT_TRUE(waitUntil([] { return windowsNamed(kFormTitle).isEmpty(); })) << "the form did not close";
    EXPECT_TRUE(closeStepRan(hostDir)) << "Bill.ini was not written";
    EXPECT_TRUE(host.running());
    // The host has the database open alone; the bill is read once it has ended.
    sendCloseCommand(firstVisible(kHostTitle));
    ASSERT_TRUE(host.process().waitForFinished(15000)) << "the host did not end";

    // The bill typed before the iconify, saved after it with both its lines.
    QStringList added = column(database, QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER"));
    for (const QString &number : billsBefore)
        added.removeAll(number);
    ASSERT_EQ(added.size(), 1) << "the new bill was not saved";
    EXPECT_EQ(column(database,
                     QStringLiteral("SELECT PROVIDER_ID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :N"),
                     added.first()),
              QStringList{QStringLiteral("F024")});
    EXPECT_EQ(column(database,
                     QStringLiteral(
                         "SELECT PROD_ID FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :N ORDER BY KEYINTIME"),
                     added.first()),
              (QStringList{QStringLiteral("10070602"), QStringLiteral("10070603")}));
}

// The host quits while the child form is open, by each of the ways a clerk quits it.
TEST(FormWindowE2ETest, QuittingTheHostWithTheChildFormOpenRunsTheFormsCloseStep)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    struct Case
    {
        const char *name;
        bool byMenu; // "結束(&X)" of the host's menu, else the host window's close command
    };
    for (const Case &c : {Case{"the window's close command", false}, Case{"the menu's 結束", true}}) {
        SCOPED_TRACE(c.name);
        const QString hostDir = newHostDirectory(QStringLiteral("e2e-quit-host"));
        Host host(hostDir, QStringLiteral("mdi"));
        ASSERT_TRUE(host.process().waitForStarted(10000));
        ASSERT_TRUE(waitUntil([] {
            const QStringList hosts = visibleWindows(kHostTitle);
            return !hosts.isEmpty() &&
                   xdotool({QStringLiteral("getwindowname"), hosts.first()}).endsWith(kFormCaption);
        })) << "the child form did not open";
        const QString window = firstVisible(kHostTitle);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        waitIdle(host.pid());
        if (c.byMenu) {
            host.keys({QStringLiteral("alt+p")});
            host.key(QStringLiteral("x"));
        } else {
            sendCloseCommand(window);
        }
        ASSERT_TRUE(host.process().waitForFinished(15000)) << "the host did not end";
        EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.process().exitCode(), 0);
        EXPECT_TRUE(closeStepRan(hostDir)) << "Bill.ini was not written";
    }
}

} // namespace
