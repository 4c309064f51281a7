// The bill form of suite-host on the demo, worked by real key strokes through the X server of a
// display without a window manager: after every window the form opens (the bill search confirmed
// and cancelled, the supplier search of the header, the purchase-history library's dialog) the
// keyboard is back in the form, and the next F-key answers at once. Each of those windows is
// followed by a bill typed and saved by keyboard alone; a key that went to no window would leave
// its bill unsaved or wrong, which the database shows once the host has ended.
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using namespace e2e;

const QString kHostTitle = QStringLiteral("^零售後台系統");
const QString kFormTitle = QStringLiteral("^總部寄賣退貨作業$");

QStringList column(const QString &database, const QString &sql, const QStringList &before = {})
{
    data::Attachment attachment = data::Attachment::open(testsupport::embeddedParams(database));
    data::Transaction t(attachment, data::TransactionKind::ReadOnly);
    data::Statement s(t, sql);
    s.open(t);
    QStringList out;
    while (s.next()) {
        const QString number = s.value(0).toString().trimmed();
        if (!before.contains(number))
            out.append(s.value(1).toString().trimmed());
    }
    return out;
}

class Host
{
public:
    explicit Host(const QString &hostDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            testsupport::binDirectory() + QStringLiteral("/suite-host"),
            {QStringLiteral("--host-dir"), hostDir, QStringLiteral("--open"), QStringLiteral("modal")});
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
    // Keys go to the window that has the input focus, as a keyboard's do.
    void key(const QString &key, int times = 1) const
    {
        QStringList strokes;
        for (int i = 0; i < times; ++i)
            strokes.append(key);
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
                strokes);
        waitIdle(pid());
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

bool shows(const QString &pattern)
{
    return waitUntil([&] { return !firstVisible(pattern).isEmpty(); });
}

bool closed(const QString &pattern)
{
    return waitUntil([&] { return firstVisible(pattern).isEmpty(); });
}

class KeyboardE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a display (the test command provides one through Xvfb)";
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-keyboard"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        m_database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        m_billsBefore =
            column(m_database, QStringLiteral("SELECT MASTERBILLID, MASTERBILLID FROM INSTORAGEBK_MASTER"));
        m_host = std::make_unique<Host>(m_hostDir);
        ASSERT_TRUE(m_host->process().waitForStarted(10000));
        ASSERT_TRUE(shows(kFormTitle)) << "the modal form did not open";
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), firstVisible(kFormTitle)});
        waitIdle(m_host->pid());
    }
    // Ends the host through the form's and the host's close commands; the host has the database
    // open alone, so the bills are read once it has ended.
    void endHost()
    {
        sendCloseCommand(firstVisible(kFormTitle));
        ASSERT_TRUE(closed(kFormTitle)) << "the form did not close";
        sendCloseCommand(firstVisible(kHostTitle));
        ASSERT_TRUE(m_host->process().waitForFinished(15000)) << "the host did not end";
    }
    // The dates of the bills saved since the test began, with their supplier and first line's product.
    QStringList savedBills() const
    {
        return column(m_database,
                      QStringLiteral("SELECT m.MASTERBILLID, m.BILL_DATE || ' ' || m.PROVIDER_ID || ' ' || "
                                     "(SELECT FIRST 1 s.PROD_ID FROM INSTORAGEBK_SUB s "
                                     "WHERE s.MASTERBILLID = m.MASTERBILLID) "
                                     "FROM INSTORAGEBK_MASTER m ORDER BY m.BILL_DATE"),
                      m_billsBefore);
    }

    // F5, the bill date, the supplier typed, through the header to the grid's first line.
    void startBill(const QString &date, bool typeSupplier = true)
    {
        m_host->key(QStringLiteral("F5"));
        m_host->key(QStringLiteral("Home"));
        m_host->type(date);
        m_host->key(QStringLiteral("Return"), 2);
        if (typeSupplier)
            m_host->type(QStringLiteral("F024"));
    }
    void toGrid()
    {
        m_host->key(QStringLiteral("Return"), 9);
        m_host->key(QStringLiteral("Down"));
    }
    void typeLine(const QString &code)
    {
        m_host->type(code);
        m_host->key(QStringLiteral("Return"), 2);
        m_host->type(QStringLiteral("1"));
        m_host->key(QStringLiteral("Return"));
    }
    void save()
    {
        m_host->key(QStringLiteral("F8"));
        ASSERT_EQ(visibleWindows(kFormTitle).size(), 1) << "a message box came up on saving";
    }
    void typeAndSaveBill(const QString &date)
    {
        startBill(date);
        toGrid();
        typeLine(QStringLiteral("10070602"));
        save();
    }

    QString m_hostDir;
    QString m_database;
    QStringList m_billsBefore;
    std::unique_ptr<Host> m_host;
};

TEST_F(KeyboardE2ETest, TheNextKeyAnswersAfterEveryWindowTheFormOpens)
{
    const QString search = QStringLiteral("^資料查詢擷取$");
    // The bill search cancelled, then a bill by keyboard.
    m_host->key(QStringLiteral("F1"));
    ASSERT_TRUE(shows(search)) << "F1 did not open the bill search";
    m_host->key(QStringLiteral("alt+c"));
    ASSERT_TRUE(closed(search));
    typeAndSaveBill(QStringLiteral("20261201"));

    // The bill search confirmed.
    m_host->key(QStringLiteral("F1"));
    ASSERT_TRUE(shows(search)) << "F1 did not open the bill search";
    m_host->key(QStringLiteral("alt+y"));
    ASSERT_TRUE(closed(search));
    typeAndSaveBill(QStringLiteral("20261202"));

    // The supplier search of the header, opened by F3 in the supplier box and closed with 取消;
    // the supplier typed next lands in the box that had the keyboard.
    startBill(QStringLiteral("20261203"), false);
    m_host->key(QStringLiteral("F3"));
    ASSERT_TRUE(shows(search)) << "F3 in the supplier box did not open the supplier search";
    m_host->key(QStringLiteral("alt+c"));
    ASSERT_TRUE(closed(search));
    m_host->type(QStringLiteral("F024"));
    toGrid();
    typeLine(QStringLiteral("10070602"));
    save();

    // The purchase-history library's dialog from the code cell's menu, closed with Esc; the
    // code typed next is the line's.
    startBill(QStringLiteral("20261204"));
    toGrid();
    m_host->key(QStringLiteral("F4"));
    m_host->key(QStringLiteral("Up"));
    m_host->key(QStringLiteral("Return")); // 歷史商品, the menu's last entry
    ASSERT_TRUE(shows(QStringLiteral("^歷史商品$"))) << "the purchase-history dialog did not open";
    m_host->key(QStringLiteral("Escape"));
    ASSERT_TRUE(closed(QStringLiteral("^歷史商品$")));
    typeLine(QStringLiteral("10070602"));
    save();

    endHost();
    EXPECT_EQ(savedBills(), (QStringList{QStringLiteral("2026/12/01 F024 10070602"),
                                         QStringLiteral("2026/12/02 F024 10070602"),
                                         QStringLiteral("2026/12/03 F024 10070602"),
                                         QStringLiteral("2026/12/04 F024 10070602")}));
}

} // namespace
