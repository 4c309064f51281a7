// A clerk types a whole new bill with the keyboard into the bill form of suite-host on the demo:
// F5, the bill date, the supplier, Enter through the header, an unknown product code and its
// warning, three lines in the grid (one with a discount), F8, and the form closed through the
// host's menu. The database then holds the bill under the next number of its date, with the
// typed lines and the totals and tax they give.
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "StoredRows.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "settings/BillSettings.h"
#include "settings/ParameterTable.h"
#include "settings/QuarvixIni.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace e2e;

const QString kHostTitle = QStringLiteral("零售後台系統");
const QString kFormCaption = QStringLiteral("總部寄賣退貨作業");
const QString kBillDate = QStringLiteral("2026/12/18");

// --- The display --------------------------------------------------------------------------------

QString windowName(const QString &id)
{
    return xdotool({QStringLiteral("getwindowname"), id});
}

// Keys go to the window that has the input focus, as a keyboard's do.
class Clerk
{
public:
    explicit Clerk(qint64 hostPid) : m_pid(hostPid) {}

    void keys(const QStringList &keys) const
    {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
        waitIdle(m_pid);
    }
    void key(const QString &key, int times = 1) const
    {
        for (int i = 0; i < times; ++i)
            keys({key});
    }
    void type(const QString &text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
        waitIdle(m_pid);
    }
    // A message box of the form is a window of its own, captioned like the form.
    QString messageBox() const
    {
        const QStringList boxes = visibleWindows(QLatin1Char('^') + kFormCaption + QLatin1Char('$'));
        return boxes.isEmpty() ? QString() : boxes.first();
    }

private:
    qint64 m_pid;
};

void screenshot(const QString &path)
{
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}

// --- The database -------------------------------------------------------------------------------

QList<QVariantMap> rows(const QString &database, const QString &sql, const QVariantMap &bindings = {})
{
    data::Attachment attachment = data::Attachment::open(testsupport::embeddedParams(database));
    return testsupport::storedRows(attachment, sql, bindings);
}

int lastId(const QString &database, const QString &billDate)
{
    const QList<QVariantMap> found =
        rows(database, QStringLiteral("SELECT LAST_ID FROM TEMP_INSTBKID WHERE BILL_DATE = :D"),
             {{QStringLiteral("D"), billDate}});
    return found.isEmpty() ? 0 : found.first().value(QStringLiteral("LAST_ID")).toInt();
}

int billCount(const QString &database)
{
    return rows(database, QStringLiteral("SELECT COUNT(*) AS N FROM INSTORAGEBK_MASTER"))
        .first()
        .value(QStringLiteral("N"))
        .toInt();
}

// The number layouts of the numbering modes, written out here from their description.
QString billNumber(int mode, const QString &storeId, const QString &billDate, int sequence)
{
    const QString n = QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
    const QString yyyy = billDate.mid(0, 4), mm = billDate.mid(5, 2), dd = billDate.mid(8, 2);
    if (mode == 1 || mode == 2)
        return yyyy.mid(2) + mm + dd + storeId + n;
    return yyyy + mm + dd + n;
}

int roundHalfAway(double v)
{
    return int(std::lround(v));
}

// --- The bill -----------------------------------------------------------------------------------

// The lines the clerk types, with what the demo's data make of them for supplier F024 利群包材
// (tax added on top, standard cost as the price choice, no promotions, and no quotation newer
// than 2026/07/01, so the prices do not depend on the day the test runs): each product comes by
// the case of 20 packs, its purchasing unit.
struct TypedLine
{
    const char *code;
    const char *quantity;
    const char *discount; // typed into "折扣%", or nullptr
    double priceBeforeDiscount;
    double unitPrice;
    double amount;
    double baseQuantity;
    double baseCost;
};

const TypedLine kLines[] = {
    // The supplier's quotation of 2026/07/01: 588 a case.
    {"10070602", "3", nullptr, 588, 588, 1764, 60, 29.4},
    // No quotation: the standard cost 30 a pack, 600 a case.
    {"10070603", "2", nullptr, 600, 600, 1200, 40, 30},
    // Ten per cent off: 540 a case.
    {"10070604", "5", "90", 600, 540, 2700, 100, 27},
};

TEST(BillEntryE2ETest, ClerkTypesANewBillThatIsSavedWithItsNumberLinesAndTotals)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-bill-entry"));
    suitedb::DemoBuilder::build({hostDir, false});
    const QString database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    // The clerk's choices from an earlier session: lines end after "折扣%" (the grid's seventh
    // column), and saving does not transfer the bill to accounting.
    {
        QFile ini(QDir(hostDir).filePath(QStringLiteral("Bill.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FormDrovemarleBk]\r\nPID_CLASS=0\r\nSUBGRID_INDEX=6\r\nacc_check=0\r\n");
    }
    settings::BillSettings demo;
    settings::ParameterTable::read(hostDir, demo);
    settings::QuarvixIni::read(hostDir, demo);
    const int sequence = std::max(lastId(database, kBillDate), 1);
    const int billsBefore = billCount(database);
    const QString expectedNumber = billNumber(demo.INSTORAGEBK_ID, demo.storeid, kBillDate, sequence);
    ASSERT_TRUE(rows(database, QStringLiteral("SELECT 1 FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :N"),
                     {{QStringLiteral("N"), expectedNumber}})
                    .isEmpty());

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(testsupport::binDirectory() + QStringLiteral("/suite-host"),
               {QStringLiteral("--host-dir"), hostDir});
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
    const Clerk clerk(host.processId());
    const QString failureShot = QDir(hostDir).filePath(QStringLiteral("failure.png"));
    auto noMessageBox = [&](const char *step) {
        const QString box = clerk.messageBox();
        if (box.isEmpty())
            return true;
        screenshot(failureShot);
        ADD_FAILURE() << "a message box came up " << step << " (screen in " << failureShot.toStdString()
                      << ")";
        return false;
    };

    ASSERT_TRUE(waitUntil([] {
        return !visibleWindows(QLatin1Char('^') + kHostTitle + QLatin1Char('$')).isEmpty();
    })) << "the host window did not appear";
    const QString window = visibleWindows(QLatin1Char('^') + kHostTitle + QLatin1Char('$')).first();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    waitIdle(host.processId());

    // The bill form from the host's menu; the host's title then names it.
    clerk.keys({QStringLiteral("alt+p")});
    clerk.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return windowName(window).endsWith(kFormCaption); }))
        << "the bill form did not open";
    ASSERT_TRUE(noMessageBox("when the form opened"));

    // A new bill: the focus is in the bill-date box, whose text the clerk types over.
    clerk.key(QStringLiteral("F5"));
    clerk.key(QStringLiteral("Home"));
    clerk.type(QString(kBillDate).remove(u'/'));
    clerk.key(QStringLiteral("Return")); // to the source order
    clerk.key(QStringLiteral("Return")); // to the supplier
    clerk.type(QStringLiteral("F024"));
    // Leaving the supplier checks it; Enter then walks the header: warehouse, buyer, tax kind,
    // return mode, the shipping check, project name, department, the handheld button, the grid.
    clerk.key(QStringLiteral("Return"), 9);
    ASSERT_TRUE(noMessageBox("in the header"));

    // The first line of an empty grid, with the cursor on its product code (the grid puts it
    // there, not on the read-only 序): first one the demo does not know. After the warning the
    // cursor is back on the code cell, and the keyboard with the form.
    clerk.key(QStringLiteral("Down"));
    clerk.type(QStringLiteral("12345678"));
    clerk.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return !clerk.messageBox().isEmpty(); })) << "no warning for an unknown code";
    clerk.key(QStringLiteral("Return")); // 確定
    ASSERT_TRUE(waitUntil([&] { return clerk.messageBox().isEmpty(); }));
    for (size_t i = 0; i < std::size(kLines); ++i) {
        const TypedLine &line = kLines[i];
        SCOPED_TRACE(line.code);
        clerk.type(QString::fromLatin1(line.code));
        clerk.key(QStringLiteral("Return")); // the code is resolved; on to the name
        clerk.key(QStringLiteral("Return")); // to the quantity
        clerk.type(QString::fromLatin1(line.quantity));
        clerk.key(QStringLiteral("Return"), 3); // past the unit and the price before discount
        if (line.discount)
            clerk.type(QString::fromLatin1(line.discount));
        clerk.key(QStringLiteral("Return")); // past the last input column
        if (i + 1 < std::size(kLines))
            clerk.key(QStringLiteral("Return")); // the next line's product code
        ASSERT_TRUE(noMessageBox("in the lines"));
    }
    const QString shot = qEnvironmentVariable("SUITE_E2E_SCREENSHOT");
    if (!shot.isEmpty())
        screenshot(shot);

    clerk.key(QStringLiteral("F8"));
    ASSERT_TRUE(noMessageBox("on saving"));

    // The form closed through the host's menu ("關閉單據視窗", two above its end), then the host.
    clerk.keys({QStringLiteral("alt+p")});
    clerk.key(QStringLiteral("Up"), 2);
    clerk.key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return windowName(window) == kHostTitle; })) << "the bill form did not close";
    clerk.keys({QStringLiteral("alt+p")});
    clerk.key(QStringLiteral("x"));
    ASSERT_TRUE(host.waitForFinished(15000)) << "the host did not end";

    // One bill more: the header under the next number of the typed date.
    EXPECT_EQ(billCount(database), billsBefore + 1);
    EXPECT_EQ(lastId(database, kBillDate), sequence + 1);
    // F5 dated the new bill today first, which prepared today's counter row.
    EXPECT_GE(lastId(database, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))), 1);
    const QList<QVariantMap> headers =
        rows(database, QStringLiteral("SELECT * FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :N"),
             {{QStringLiteral("N"), expectedNumber}});
    ASSERT_EQ(headers.size(), 1) << "no bill " << expectedNumber.toStdString();
    const QVariantMap h = headers.first();
    auto text = [&h](const char *column) {
        return h.value(QString::fromLatin1(column)).toString().trimmed();
    };
    auto number = [&h](const char *column) { return h.value(QString::fromLatin1(column)).toDouble(); };
    EXPECT_EQ(text("BILL_DATE"), kBillDate);
    EXPECT_EQ(text("ACC_DATE"), kBillDate) << "F024 closes at the month's end";
    EXPECT_EQ(text("PROVIDER_ID"), QStringLiteral("F024"));
    EXPECT_EQ(text("PROVIDER_NAME"), QStringLiteral("利群包材有限公司"));
    EXPECT_EQ(text("PROVIDER_IDAC"), QStringLiteral("F024"));
    EXPECT_EQ(text("TAX_KIND"), QStringLiteral("0"));
    EXPECT_EQ(text("PRICE_FLAG"), QStringLiteral("0"));
    EXPECT_EQ(text("EMPLOYEE_ID"), demo.userid);
    EXPECT_EQ(text("STOCK_ID"), demo.STOCK_ID);
    EXPECT_EQ(text("STORE_ID"), demo.storeid);
    EXPECT_EQ(text("DEP_NO"), demo.DEP_NO);
    EXPECT_EQ(text("FLAG"), QStringLiteral("進貨退回"));
    EXPECT_EQ(text("FR_FLAG"), QStringLiteral("自送"));
    EXPECT_EQ(text("T_FLAG"), QStringLiteral("S"));
    EXPECT_EQ(text("BILL_KIND"), QStringLiteral("總部"));
    EXPECT_EQ(number("IDISCOUNT"), 100);

    // The lines in the order they were typed.
    const QList<QVariantMap> lines = rows(
        database, QStringLiteral("SELECT * FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :N ORDER BY KEYINTIME"),
        {{QStringLiteral("N"), expectedNumber}});
    ASSERT_EQ(lines.size(), qsizetype(std::size(kLines)));
    double sum = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TypedLine &want = kLines[i];
        const QVariantMap &l = lines.at(i);
        SCOPED_TRACE(want.code);
        auto lineNumber = [&l](const char *column) {
            return l.value(QString::fromLatin1(column)).toDouble();
        };
        EXPECT_EQ(l.value(QStringLiteral("PROD_ID")).toString().trimmed(), QString::fromLatin1(want.code));
        EXPECT_EQ(l.value(QStringLiteral("TEMPPRODID")).toString().trimmed(), QString::fromLatin1(want.code));
        EXPECT_EQ(l.value(QStringLiteral("V_UNIT")).toString().trimmed(), QStringLiteral("箱"));
        EXPECT_EQ(lineNumber("V_QTY"), QString::fromLatin1(want.quantity).toDouble());
        EXPECT_EQ(lineNumber("U_DIS"), want.discount ? QString::fromLatin1(want.discount).toDouble() : 100.0);
        EXPECT_DOUBLE_EQ(lineNumber("B_PRICE"), want.priceBeforeDiscount);
        EXPECT_DOUBLE_EQ(lineNumber("V_PRICE"), want.unitPrice);
        EXPECT_DOUBLE_EQ(lineNumber("AMT"), want.amount);
        EXPECT_DOUBLE_EQ(lineNumber("QTY"), want.baseQuantity);
        EXPECT_DOUBLE_EQ(lineNumber("STD_COST"), want.baseCost);
        EXPECT_EQ(l.value(QStringLiteral("BILL_DATE")).toString().trimmed(), kBillDate);
        EXPECT_EQ(l.value(QStringLiteral("PROVIDER_ID")).toString().trimmed(), QStringLiteral("F024"));
        EXPECT_EQ(l.value(QStringLiteral("STOCK_ID")).toString().trimmed(), demo.STOCK_ID);
        sum += lineNumber("AMT");
    }

    // Tax added on top of the lines' sum at the demo's rate; no discount, nothing paid yet.
    const int subtotal = roundHalfAway(sum);
    const int tax = roundHalfAway(subtotal * demo.TAX_IN);
    EXPECT_EQ(number("TFREE_AMT"), 0);
    EXPECT_EQ(number("TOTAL_AMT"), subtotal);
    EXPECT_EQ(number("TOTAL_TAX"), tax);
    EXPECT_EQ(number("TOTAL_MONEY"), subtotal + tax);
    EXPECT_EQ(number("TOTAL_DISCOUNT"), 0);
    EXPECT_EQ(number("SURPLUS"), -(subtotal + tax));
    EXPECT_EQ(subtotal + tax, 5947) << "5664 and 5 per cent tax (283.2)";
}

} // namespace
