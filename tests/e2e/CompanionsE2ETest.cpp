// The bill form of suite-host with its companions on the demo, served by a Firebird server so
// that the companion programs reach the database while the form has it open: a bill saved with
// "會計系統連結" ticked is transferred by the accounting-transfer program; saved again, the form
// finds that voucher and asks before transferring again, and the new voucher replaces the old
// one. Moved to the next bill and back, the form shows the voucher on its page "傳票資料", where
// it can be copied out of "傳票編號". "列印F2" starts the report program, whose preview answers
// the running-copy probe (a second F2 starts no second copy) and saves the bill as a PDF that
// holds the bill number and the supplier's Chinese name.
#include "CompanionHost.h"
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "FirebirdServer.h"
#include "TestPaths.h"
#include "TestRows.h"
#include "data/Schema.h"
#include "data/SchemaScript.h"
#include "platform/desktop/RunningCopy.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using companiontest::CompanionHost;
using companiontest::TestRows;

namespace {

using namespace e2e;

const QString kHostTitle = QStringLiteral("零售後台系統");
const QString kFormCaption = QStringLiteral("總部寄賣退貨作業");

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

// A picture of one window in shades of grey, a byte a pixel, row after row.
struct WindowPicture
{
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int at(int x, int y) const { return quint8(pixels.at(y * width + x)); }
};

WindowPicture pictureOf(const QString &window)
{
    WindowPicture picture;
    for (const QString &line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n')) {
        if (line.startsWith(QStringLiteral("WIDTH=")))
            picture.width = line.mid(6).toInt();
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            picture.height = line.mid(7).toInt();
    }
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("-depth"),
                                            QStringLiteral("8"), QStringLiteral("gray:-")});
    import.waitForFinished(20000);
    picture.pixels = import.readAllStandardOutput();
    if (picture.pixels.size() != qsizetype(picture.width) * picture.height)
        return {};
    return picture;
}

// A stretch of pixels on one line or column, ends included.
struct Span
{
    int first = 0;
    int last = 0;
    int middle() const { return (first + last) / 2; }
    int length() const { return last - first + 1; }
};

// The stretches where `marked` holds, with gaps of up to `gap` bridged, of at least `minLength`.
QList<Span> runsOf(int from, int to, int gap, int minLength, const std::function<bool(int)> &marked)
{
    QList<Span> runs;
    for (int i = from; i < to; ++i) {
        if (!marked(i))
            continue;
        if (!runs.isEmpty() && i - runs.last().last <= gap + 1)
            runs.last().last = i;
        else
            runs.append({i, i});
    }
    QList<Span> kept;
    for (const Span &run : runs)
        if (run.length() >= minLength)
            kept.append(run);
    return kept;
}

// Where the bill form's controls are on a picture of the host window, found from what they look
// like: the form's child window is what differs from the background of the multiple-document area;
// below its title bar, on the form's light background, the first line of dark text is the
// toolbar's captions and the second the titles of the pages.
struct FormLayout
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    Span captionLine;
    QList<Span> captions; // the toolbar's first buttons, left to right
    Span tabLine;
    QList<Span> tabs;
    QString problem;
};

constexpr int kDarkText = 128;
constexpr int kAnyText = 215; // a disabled button's caption is a light grey
constexpr int kLightBackground = 230;
constexpr int kBoxWhite = 254; // a box is whiter than the page it is on

FormLayout formLayoutOn(const WindowPicture &p)
{
    FormLayout layout;
    // The area's background, right of the child window, and the window across the middle line.
    const int background = p.at(p.width - 10, p.height / 2);
    const auto differs = [&](int x, int y) { return qAbs(p.at(x, y) - background) > 8; };
    const int middle = p.height / 2;
    const QList<Span> across = runsOf(0, p.width, 0, 200, [&](int x) { return differs(x, middle); });
    if (across.isEmpty()) {
        layout.problem = QStringLiteral("no child window across the middle of the host window");
        return layout;
    }
    layout.left = across.first().first;
    layout.right = across.first().last;
    layout.top = middle;
    while (layout.top > 0 && differs(layout.left, layout.top - 1))
        --layout.top;
    layout.bottom = middle;
    while (layout.bottom + 1 < p.height && differs(layout.left, layout.bottom + 1))
        ++layout.bottom;

    const int width = layout.right - layout.left;
    const auto lightRow = [&](int y) {
        int light = 0;
        for (int x = layout.left; x < layout.right; ++x)
            light += p.at(x, y) >= kLightBackground ? 1 : 0;
        return light * 2 > width;
    };
    int formTop = layout.top;
    while (formTop < layout.bottom && !lightRow(formTop))
        ++formTop;
    // The left half and a bit: the toolbar's buttons up to "末筆", none of the controls beside them.
    const int from = layout.left + 4;
    const int to = layout.left + width * 55 / 100;
    const QList<Span> lines = runsOf(formTop, layout.bottom, 0, 6, [&](int y) {
        for (int x = from; x < to; ++x)
            if (p.at(x, y) < kDarkText)
                return true;
        return false;
    });
    if (lines.size() < 2) {
        layout.problem = QStringLiteral("fewer than two lines of text in the form");
        return layout;
    }
    const auto columnsOf = [&](const Span &line, int threshold, int gap) {
        return runsOf(from, to, gap, 8, [&](int x) {
            for (int y = line.first; y <= line.last; ++y)
                if (p.at(x, y) < threshold)
                    return true;
            return false;
        });
    };
    layout.captionLine = lines.at(0);
    layout.captions = columnsOf(layout.captionLine, kAnyText, 6);
    layout.tabLine = lines.at(1);
    layout.tabs = columnsOf(layout.tabLine, kDarkText, 8);
    // "新增F5" to "還原F9" are wider than "更新" to "末筆", which are all as wide as each other.
    bool toolbarLike = layout.captions.size() >= 10;
    for (int i = 0; toolbarLike && i < 10; ++i) {
        const int shortWidth = layout.captions.at(6).length();
        toolbarLike = i < 5 ? layout.captions.at(i).length() > shortWidth + 6
                            : qAbs(layout.captions.at(i).length() - shortWidth) <= 2;
    }
    if (!toolbarLike)
        layout.problem = QStringLiteral("the first line of text does not look like the toolbar");
    else if (layout.tabs.size() < 2)
        layout.problem = QStringLiteral("the second line of text does not look like the page tabs");
    return layout;
}

// The first white box below the page tabs: on the voucher page, "傳票編號".
std::optional<QPoint> firstBoxBelowTabs(const WindowPicture &p, const FormLayout &layout)
{
    for (int y = layout.tabLine.last + 1; y < layout.bottom; ++y) {
        const QList<Span> white =
            runsOf(layout.left + 4, layout.right - 4, 0, 80, [&](int x) { return p.at(x, y) >= kBoxWhite; });
        if (white.isEmpty())
            continue;
        const int x = white.first().middle();
        int last = y;
        while (last + 1 < layout.bottom && p.at(x, last + 1) >= kBoxWhite)
            ++last;
        return QPoint(x, (y + last) / 2);
    }
    return std::nullopt;
}

void clickAt(qint64 pid, const QString &window, int x, int y)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    waitIdle(pid);
}

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    xclip.waitForFinished(10000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// The clipboard filled with a text of the test's own, so that a copy that copies nothing shows.
// The program that holds it ends when another takes the clipboard, or with the returned object.
std::unique_ptr<QProcess> fillClipboard(const QString &text)
{
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet")});
    holder->waitForStarted(10000);
    holder->write(text.toUtf8());
    // No event loop runs here to hand the text on later.
    holder->waitForBytesWritten(5000);
    holder->closeWriteChannel();
    waitUntil([&] { return clipboardText() == text; }, 5000);
    return holder;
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
    const data::AttachParams params = companiontest::serverDemo(host);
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

    // Moving to the next bill and back shows the voucher on the page "傳票資料", where the clerk
    // copies its number out of "傳票編號". The form lays its controls out itself; where they are is
    // read off a picture of the window.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        << "the clipboard is read with xclip (scripts/install-deps.sh installs it)";
    const WindowPicture before = pictureOf(window);
    ASSERT_FALSE(before.isEmpty()) << "no picture of the host window";
    const FormLayout layout = formLayoutOn(before);
    if (!layout.problem.isEmpty()) {
        screenshot(failureShot);
        FAIL() << layout.problem.toStdString() << " (screen in " << failureShot.toStdString() << ")";
    }
    const int captionY = layout.captionLine.middle();
    const Span &prior = layout.captions.at(7);
    const Span &next = layout.captions.at(8);
    clickAt(pid, window, layout.tabs.at(1).middle(), layout.tabLine.middle());
    const std::optional<QPoint> voucherBox = firstBoxBelowTabs(pictureOf(window), layout);
    if (!voucherBox) {
        screenshot(failureShot);
        FAIL() << "no box on the voucher page (screen in " << failureShot.toStdString() << ")";
    }
    const auto copyVoucherBox = [&] {
        const QString nothingCopied =
            QStringLiteral("nothing copied %1").arg(QDateTime::currentMSecsSinceEpoch());
        const std::unique_ptr<QProcess> holder = fillClipboard(nothingCopied);
        clickAt(pid, window, voucherBox->x(), voucherBox->y());
        keys(pid, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        const QString copied = clipboardText();
        holder->kill();
        holder->waitForFinished(5000);
        return copied == nothingCopied ? std::string() : copied.toStdString();
    };
    clickAt(pid, window, next.middle(), captionY);
    EXPECT_NE(copyVoucherBox(), firstVoucher.toStdString()) << "the next bill shows this bill's voucher";
    clickAt(pid, window, prior.middle(), captionY);
    const std::string shown = copyVoucherBox();
    if (shown != firstVoucher.toStdString())
        screenshot(failureShot);
    EXPECT_EQ(shown, firstVoucher.toStdString())
        << "back on the bill, the voucher page does not show its voucher (screen in "
        << failureShot.toStdString() << ")";
    clickAt(pid, window, layout.tabs.at(0).middle(), layout.tabLine.middle());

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
