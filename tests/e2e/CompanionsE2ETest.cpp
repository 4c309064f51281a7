// The bill form of suite-host with its companions on the demo, served by a Firebird server so
// that the companion programs reach the database while the form has it open: a bill saved with
// "會計系統連結" ticked is transferred by the accounting-transfer program; saved again, the form
// finds that voucher and asks before transferring again, and the new voucher replaces the old
// one. "列印F2" starts the report program, whose preview answers the running-copy probe (a second
// F2 starts no second copy) and saves the bill as a PDF that holds the bill number and the
// supplier's Chinese name.
#include "CompanionHost.h"
#include "DemoBuilder.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "TestRows.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "platform/desktop/RunningCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using companiontest::CompanionHost;
using companiontest::TestRows;

namespace {

const QString kHostTitle = QStringLiteral("零售後台系統");
const QString kFormCaption = QStringLiteral("總部寄賣退貨作業");

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &namePattern)
{
    const QString ids = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
    return ids.isEmpty() ? QStringList() : ids.split(u'\n');
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000, int pollMs = 50)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

// The user-interface thread of a program sleeps in its event loop's poll once it has handled
// every key sent so far.
bool sleepsInPoll(qint64 pid)
{
    const QString task = QStringLiteral("/proc/%1/task/%1/").arg(pid);
    QFile stat(task + QStringLiteral("stat"));
    QFile wchan(task + QStringLiteral("wchan"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int afterName = line.lastIndexOf(')');
    const QByteArray state = afterName > 0 ? line.mid(afterName + 2, 1) : QByteArray();
    if (state == "Z" || state == "X")
        return true;
    return state == "S" && wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

void waitIdle(qint64 pid)
{
    int calm = 0;
    waitUntil(
        [&] {
            calm = sleepsInPoll(pid) ? calm + 1 : 0;
            return calm >= 6;
        },
        10000, 10);
}

void keys(qint64 pid, const QStringList &keys)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
    waitIdle(pid);
}

// The processes whose program file is the given one (the copies in the host directory).
QList<qint64> processesOf(const QString &program)
{
    QList<qint64> pids;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == target)
            pids.append(pid);
    }
    return pids;
}

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The demo database made through the server, so that the server's user owns it, and the demo's
// settings files beside it.
data::AttachParams serverDemo(const CompanionHost &host)
{
    suitedb::DemoBuilder::writeSettingsFiles(host.dir());
    const data::AttachParams params =
        testsupport::FirebirdServer::shared().params(host.filePath(suitedb::DemoBuilder::databaseFileName()));
    data::Schema::create(params);
    QFile demo(QStringLiteral(":/demo/demo.sql"));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo data are not built in");
    data::Attachment attachment = data::Attachment::open(params);
    data::SchemaScript::run(attachment, QString::fromUtf8(demo.readAll()), QStringLiteral("demo.sql"));
    return params;
}

void screenshot(const QString &path)
{
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}

TEST(CompanionsE2ETest, SavingTransfersReSavingAsksAndReplacesPrintingOpensOnePreviewThatSavesThePdf)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    ASSERT_FALSE(platform::RunningCopy::exists(QStringLiteral("TFormMorvane"))) << "a report program is open";

    CompanionHost host(data::AttachParams{}, QStringLiteral("e2e-companions"));
    const data::AttachParams params = serverDemo(host);
    host.writeConnection(params);
    host.addProgram(QStringLiteral("Tallowick"));
    const QString morvane = host.addProgram(QStringLiteral("Morvane"));
    {
        // The clerk's earlier choice: saving transfers the bill to accounting.
        QFile ini(host.filePath(QStringLiteral("Bill.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FormDrovemarleBk]\r\nacc_check=1\r\n");
    }
    TestRows rows(params);
    const auto transferVouchers = [&rows] {
        return rows.rows(
            QStringLiteral("SELECT SOURCE_ID, MASTERBILLID FROM ACC_MAIN WHERE SOURCE_FLAG = 'H' "
                           "AND MASTERBILLID STARTING WITH 'T' ORDER BY ROW_ID"));
    };
    ASSERT_TRUE(transferVouchers().isEmpty());
    // Outside the test directories, which go when the test program ends.
    const QString failureShot = QDir::temp().filePath(QStringLiteral("companions-e2e-failure.png"));

    QProcess suiteHost;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    suiteHost.setProcessEnvironment(env);
    suiteHost.setProcessChannelMode(QProcess::ForwardedChannels);
    suiteHost.start(testsupport::binDirectory() + QStringLiteral("/suite-host"),
                    {QStringLiteral("--host-dir"), host.dir()});
    ASSERT_TRUE(suiteHost.waitForStarted(10000));
    struct Stop
    {
        QProcess &p;
        QString morvane;
        ~Stop()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(10000);
            }
            // A preview this test opened and could not close (the database client library
            // catches SIGTERM, so it is killed outright).
            for (qint64 pid : processesOf(morvane))
                ::kill(pid_t(pid), SIGKILL);
        }
    } stop{suiteHost, morvane};
    const qint64 pid = suiteHost.processId();

    ASSERT_TRUE(waitUntil([] { return !visibleWindows(u'^' + kHostTitle + u'$').isEmpty(); }))
        << "the host window did not appear";
    const QString window = visibleWindows(u'^' + kHostTitle + u'$').first();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    waitIdle(pid);
    keys(pid, {QStringLiteral("alt+p")});
    keys(pid, {QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        return xdotool({QStringLiteral("getwindowname"), window}).endsWith(kFormCaption);
    })) << "the bill form did not open";

    // "列印F2": the report program's preview opens and answers the probe; a second F2 starts none.
    keys(pid, {QStringLiteral("F2")});
    if (!waitUntil([] { return platform::RunningCopy::exists(QStringLiteral("TFormMorvane")); }, 30000)) {
        screenshot(failureShot);
        FAIL() << "the report program does not answer (screen in " << failureShot.toStdString() << ")";
    }
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    keys(pid, {QStringLiteral("F2")});
    QThread::msleep(1500);
    EXPECT_EQ(processesOf(morvane).size(), 1) << "a second F2 started another report program";

    // The preview of the current bill, titled with its number.
    const QString previewPattern = QStringLiteral("^寄賣退貨單 [0-9A-Za-z]+ - 預覽列印$");
    ASSERT_TRUE(waitUntil([&] { return !visibleWindows(previewPattern).isEmpty(); })) << "no preview window";
    const QString preview = visibleWindows(previewPattern).first();
    const QString bill = xdotool({QStringLiteral("getwindowname"), preview}).section(u' ', 1, 1);
    ASSERT_FALSE(bill.isEmpty());

    // It saves the bill as a PDF (Ctrl+S, then the file's name in the file dialog).
    const QList<qint64> morvanePids = processesOf(morvane);
    ASSERT_EQ(morvanePids.size(), 1);
    const qint64 morvanePid = morvanePids.first();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    waitIdle(morvanePid);
    keys(morvanePid, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(waitUntil([] { return !visibleWindows(QStringLiteral("^另存PDF$")).isEmpty(); }))
        << "no file dialog";
    const QString pdf = host.filePath(QStringLiteral("printed.pdf"));
    waitIdle(morvanePid);
    keys(morvanePid, {QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), pdf});
    waitIdle(morvanePid);
    keys(morvanePid, {QStringLiteral("Return")});
    if (!waitUntil([&] { return QFileInfo(pdf).size() > 0; })) {
        screenshot(failureShot);
        FAIL() << "the preview saved no PDF (screen in " << failureShot.toStdString() << ")";
    }
    QThread::msleep(500); // the writer has closed the file
    const QString supplier =
        rows.value(QStringLiteral("SELECT PROVIDER_NAME FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"),
                   {{QStringLiteral("ID"), bill}})
            .toString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(bill)) << text.toStdString();
    EXPECT_FALSE(supplier.isEmpty());
    EXPECT_TRUE(text.contains(supplier)) << supplier.toStdString() << "\n" << text.toStdString();

    // Closing the preview ends the program; the probe stops answering.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    keys(morvanePid, {QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return processesOf(morvane).isEmpty(); })) << "the preview did not close";
    EXPECT_FALSE(platform::RunningCopy::exists(QStringLiteral("TFormMorvane")));

    // The current bill edited and saved: the transfer program writes its voucher.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    waitIdle(pid);
    keys(pid, {QStringLiteral("F7")});
    keys(pid, {QStringLiteral("F8")});
    if (!waitUntil([&] { return !transferVouchers().isEmpty(); }, 30000)) {
        screenshot(failureShot);
        FAIL() << "no voucher after the save (screen in " << failureShot.toStdString() << ")";
    }
    const QList<QVariantMap> first = transferVouchers();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().value(QStringLiteral("SOURCE_ID")).toString(), bill)
        << "another bill was transferred";
    const QString firstVoucher = first.first().value(QStringLiteral("MASTERBILLID")).toString();
    EXPECT_GE(rows.value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST WHERE MASTERBILLID = :NO"),
                         {{QStringLiteral("NO"), firstVoucher}})
                  .toInt(),
              2);

    // Saved again: the form finds the voucher and asks; Yes transfers again, replacing it.
    keys(pid, {QStringLiteral("F7")});
    keys(pid, {QStringLiteral("F8")});
    if (!waitUntil([] { return !visibleWindows(u'^' + kFormCaption + u'$').isEmpty(); })) {
        screenshot(failureShot);
        FAIL() << "no question before the re-transfer (screen in " << failureShot.toStdString() << ")";
    }
    waitIdle(pid);
    keys(pid, {QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QVariantMap> now = transferVouchers();
            return now.size() == 1 &&
                   now.first().value(QStringLiteral("MASTERBILLID")).toString() != firstVoucher;
        },
        30000))
        << "the re-transfer did not replace the voucher";
    EXPECT_EQ(rows.value(QStringLiteral(
                             "SELECT COUNT(*) FROM ACC_MAIN WHERE SOURCE_ID = :ID AND SOURCE_FLAG = 'H'"),
                         {{QStringLiteral("ID"), bill}})
                  .toInt(),
              1);
    EXPECT_EQ(rows.value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST WHERE MASTERBILLID = :NO"),
                         {{QStringLiteral("NO"), firstVoucher}})
                  .toInt(),
              0);
}

} // namespace
