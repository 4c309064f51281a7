// A clerk's day on the bill form by keyboard alone: the form in this test's own window on the X
// display (no window manager), with its own message boxes and dialogs, and every key sent through
// the X server to the window that has the input focus, as a keyboard's are. After each key the test
// asserts what the clerk would see answer: the control with the keyboard, the bill's state, the
// current bill by its number, and what the database holds by key.
#include "DemoBuilder.h"
#include "DesktopDriver.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/DrovemarleMenus.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "dialogs/ui/TFrmgetdata.h"
#include "dialogs/ui/TFrmgetdataMuti.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using platform::DataSetState;

namespace {

using namespace e2e;

// Keys through the X server; the form handles them once the event loop runs.
void press(const QString &keys, int times = 1)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    for (int i = 0; i < times; ++i)
        args.append(keys);
    xdotool(args);
}

void typeText(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Lets the form handle what reached it: the event loop runs until nothing has come in for a while.
void settle()
{
    QTest::qWait(150);
}

// The next modal windows' parts, each run once when its window holds the keyboard (a modal window
// runs its own event loop, so the part runs from a timer inside it). A message box without a part
// of its own is answered with Enter. Every box's text is recorded.
class Modals
{
public:
    Modals()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    void next(std::function<void(QWidget *)> part) { m_parts.push_back(std::move(part)); }
    bool allRun() const { return m_parts.empty(); }
    QStringList boxes;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        const QWidget *focus = QApplication::focusWidget();
        if (QApplication::activeWindow() != modal || !focus || !modal->isAncestorOf(focus))
            return; // not holding the keyboard yet
        m_last = modal;
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box)
            boxes.append(box->text());
        if (!m_parts.empty() && (!box || m_boxParts)) {
            auto part = std::move(m_parts.front());
            m_parts.pop_front();
            part(modal);
        } else if (box) {
            press(QStringLiteral("Return"));
        }
    }

public:
    // Whether the parts are also for message boxes (otherwise boxes are answered with Enter).
    bool m_boxParts = false;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::function<void(QWidget *)>> m_parts;
};

class ClerkDayE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X display of the test command";
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-clerk-day"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        platform::HostDirectory::setOverride(m_hostDir);
        m_form = new TFormDrovemarle();
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(m_form->winId())});
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        m_grid = m_form->lineGrid();
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
        platform::HostDirectory::setOverride(QString());
    }

    data::BillDataSets &sets() { return m_form->formLogic().dataSets(); }
    platform::ClientDataSet &bills() { return sets().CDS_Instorage; }
    platform::Field *header(const char *name) { return bills().fieldByName(QString::fromLatin1(name)); }
    platform::Field *line(const char *name)
    {
        return sets().CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
    }
    QString currentBill() { return header("MASTERBILLID")->asString(); }
    template <typename T = QWidget> T *control(const char *name) const
    {
        return m_form->findChild<T *>(QString::fromLatin1(name));
    }
    // The form's control that has the keyboard (a box's editor counts as its box), or "".
    QString focused() const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w == m_form)
                return QStringLiteral("(the form)");
            if (!w->objectName().isEmpty() && w->parentWidget() && !w->objectName().startsWith(u"qt_"))
                return w->objectName();
        }
        return QString();
    }
    bool inGrid() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == m_grid || m_grid->isAncestorOf(focus));
    }
    int column(const char *fieldName) const
    {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (m_grid->columnField(c) && m_grid->columnField(c)->fieldName() == QLatin1String(fieldName))
                return c;
        return -1;
    }
    // Presses the key until the focus is on the named control; the presses it took, or -1.
    int pressUntil(const QString &key, const std::function<bool()> &there, int most = 20)
    {
        for (int i = 1; i <= most; ++i) {
            press(key);
            settle();
            if (there())
                return i;
        }
        return -1;
    }

    // The database's view, by key.
    QStringList rows(const QString &sql, const QString &id = QString()) const
    {
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(
            QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName())));
        data::Transaction t(db, data::TransactionKind::ReadOnly);
        data::Statement s(t, sql);
        if (!id.isNull())
            s.bind(QStringLiteral("ID"), id);
        s.open(t);
        QStringList out;
        while (s.next()) {
            QStringList fields;
            for (int i = 0; i < s.columnCount(); ++i)
                fields.append(s.value(i).toString().trimmed());
            out.append(fields.join(u' '));
        }
        return out;
    }
    QStringList billNumbers() const
    {
        return rows(QStringLiteral("SELECT MASTERBILLID FROM INSTORAGEBK_MASTER ORDER BY MASTERBILLID DESC"));
    }
    QStringList storedLines(const QString &billId) const
    {
        return rows(QStringLiteral("SELECT PROD_ID, V_QTY FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :ID "
                                   "ORDER BY KEYINTIME, ROW_ID"),
                    billId);
    }

    QString m_hostDir;
    QPointer<TFormDrovemarle> m_form;
    platform::DBGrid *m_grid = nullptr;
    Modals m_modals;
};

TEST_F(ClerkDayE2ETest, TheRecordMovingKeysMoveToTheFirstPriorNextAndLastBillByTheirNumbers)
{
    const QStringList numbers = billNumbers(); // the form lists the newest first
    ASSERT_GE(numbers.size(), 3) << "the demo's bills";
    control("MaskEdit1")->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focused(), QStringLiteral("MaskEdit1"));
    ASSERT_EQ(currentBill(), numbers.first());

    struct Case
    {
        const char *key;
        int index; // in numbers; -1 for the last, -2 for the one before it
    };
    const Case cases[] = {{"ctrl+End", -1}, {"ctrl+Prior", -2}, {"ctrl+Home", 0}, {"ctrl+Next", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        press(QString::fromLatin1(c.key));
        const QString expected = numbers.at(c.index >= 0 ? c.index : numbers.size() + c.index);
        EXPECT_TRUE(QTest::qWaitFor([&] { return currentBill() == expected; }, 3000))
            << "on " << currentBill().toStdString() << ", not " << expected.toStdString();
        EXPECT_EQ(focused(), QStringLiteral("MaskEdit1")) << "the keyboard stays where it was";
    }

    // In the line grid Ctrl+End is the grid's; while a bill is edited the keys are the controls'.
    const QString here = currentBill();
    m_grid->setFocus(Qt::TabFocusReason);
    settle();
    press(QStringLiteral("ctrl+End"));
    settle();
    EXPECT_EQ(currentBill(), here);
    control("MaskEdit1")->setFocus(Qt::TabFocusReason);
    press(QStringLiteral("F7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Edit; }, 3000));
    press(QStringLiteral("ctrl+Home"));
    settle();
    EXPECT_EQ(bills().state(), DataSetState::Edit);
    EXPECT_EQ(currentBill(), here);
    press(QStringLiteral("F9"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Browse; }, 3000));
    EXPECT_EQ(m_modals.boxes, QStringList());
}

} // namespace
