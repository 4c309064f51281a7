// A clerk's day on the bill form by keyboard alone: the form in this test's own window on the X
// display (no window manager), with its own message boxes and dialogs, and every key sent through
// the X server to the window that has the input focus, as a keyboard's are. After each key the test
// asserts what the clerk would see answer: the control with the keyboard, the bill's state, the
// current bill by its number, and what the database holds by key.
#include "../billform_ui/FormOverDemo.h"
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
#include <QAbstractItemView>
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

class ClerkDayE2ETest : public billformtest::FormOverDemo
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X display of the test command";
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("e2e-clerk-day"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        ASSERT_NO_FATAL_FAILURE(showForm(nullptr, Showing::Exposed));
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(m_form->winId())});
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    }

    platform::ClientDataSet &bills() { return sets().CDS_Instorage; }
    // The lines' values of a field, in the grid's order.
    QStringList lineValues(const char *name)
    {
        platform::ClientDataSet &ls = sets().CDS_InstorageSub;
        QStringList out;
        for (int row = 0; row < ls.viewRowCount(); ++row)
            out.append(ls.viewValue(row, line(name)).toString().trimmed());
        return out;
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
    // Tab through the form (Ctrl+Tab out of the grid, whose Tab is its own) until there.
    int tabUntil(const std::function<bool()> &there, int most = 40)
    {
        for (int i = 1; i <= most; ++i) {
            press(inGrid() ? QStringLiteral("ctrl+Tab") : QStringLiteral("Tab"));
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

TEST_F(ClerkDayE2ETest, AWholeDayByKeyboardEveryNextKeyAnswers)
{
    const QStringList products = rows(QStringLiteral(
        "SELECT FIRST 3 PROD_ID FROM PRODUCT WHERE PROVIDER_ID = 'F001' AND FLAG = '商品' ORDER BY PROD_ID"));
    ASSERT_EQ(products.size(), 3);
    const QStringList before = billNumbers();

    // --- A new bill: F5 puts the keyboard on the bill date.
    press(QStringLiteral("F5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Insert; }, 3000));
    settle();
    ASSERT_EQ(focused(), QStringLiteral("MaskEdit1"));
    press(QStringLiteral("Home"));
    typeText(QStringLiteral("20261218"));
    press(QStringLiteral("Return"), 2); // past the source order to the supplier
    settle();
    ASSERT_EQ(focused(), QStringLiteral("wwDBLookupCombo1"));
    EXPECT_EQ(header("ACC_DATE")->asString(), QStringLiteral("2026/12/18")) << "the typed date is taken";

    // --- A supplier with open purchase orders: leaving it drops the order list down once.
    auto *orders = control<QComboBox>("bsSkinDBComboBox2");
    press(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("F001"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->view()->isVisible(); }, 3000))
        << "the order list did not drop down; focus on " << focused().toStdString();
    EXPECT_EQ(header("PROVIDER_ID")->asString(), QStringLiteral("F001"));
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBComboBox2"));
    press(QStringLiteral("Escape")); // the list closes, no order taken
    settle();
    EXPECT_FALSE(orders->view()->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBComboBox2"));
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(focused(), QStringLiteral("wwDBLookupCombo1"));
    press(QStringLiteral("Return")); // the same supplier: on, without the list
    settle();
    EXPECT_FALSE(orders->view()->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBComboBox1")) << "no trap between supplier and order";

    // --- The buyer, then Enter through the header into the grid.
    press(QStringLiteral("Return"));
    settle();
    ASSERT_EQ(focused(), QStringLiteral("wwDBLookupCombo3"));
    press(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("E002"));
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(header("EMPLOYEE_ID")->asString(), QStringLiteral("E002"));
    EXPECT_GT(pressUntil(QStringLiteral("Return"), [&] { return inGrid(); }, 12), 0)
        << "Enter did not reach the grid; focus on " << focused().toStdString();
    EXPECT_EQ(m_modals.boxes, QStringList());

    // --- A line by its code: the first digit lands in 商品編號.
    press(QStringLiteral("Down"));
    settle();
    ASSERT_EQ(m_grid->currentColumn(), column("TEMPPRODID"));
    typeText(products[1]);
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(line("PROD_ID")->asString(), products[1]);
    EXPECT_EQ(m_grid->currentColumn(), column("PROD_NAME"));
    press(QStringLiteral("Return"));
    settle();
    ASSERT_EQ(m_grid->currentColumn(), column("V_QTY"));
    typeText(QStringLiteral("2"));
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(line("V_QTY")->asFloat(), 2);
    EXPECT_EQ(m_modals.boxes, QStringList());
    // --- The unit from the unit menu, by F4, Down and Enter.
    ASSERT_EQ(m_grid->currentColumn(), column("V_UNIT"));
    const QString unitBefore = line("V_UNIT")->asString();
    QMenu *units = m_form->menus()->unitMenu();
    press(QStringLiteral("F4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return units->isVisible(); }, 3000)) << "F4 did not open the unit menu";
    ASSERT_GE(units->actions().size(), 2) << "the product has one unit only";
    press(QStringLiteral("Down"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !units->isVisible(); }, 3000));
    settle();
    EXPECT_NE(line("V_UNIT")->asString(), unitBefore) << "the unit chosen by keyboard";
    EXPECT_TRUE(inGrid()) << "focus on " << focused().toStdString();

    // --- The next line through the product dialog: Tab on to the next line's code, F4, 單品查詢,
    // F3 in the dialog confirms the row it stands on.
    const int lines1 = sets().CDS_InstorageSub.viewRowCount();
    EXPECT_GT(pressUntil(QStringLiteral("Tab"),
                         [&] {
                             return sets().CDS_InstorageSub.viewRowCount() == lines1 + 1 &&
                                    m_grid->currentColumn() == column("TEMPPRODID");
                         }),
              0)
        << "Tab did not wrap to a new line's code";
    QString picked;
    m_modals.next([&](QWidget *window) {
        auto *dialog = qobject_cast<dialogs::TFrmgetdataMuti *>(window);
        if (!dialog)
            return;
        QObject::connect(dialog, &QDialog::finished, [&picked, dialog] { picked = dialog->pickedCode(); });
        press(QStringLiteral("F3"));
    });
    QMenu *codeMenu = m_form->menus()->codeMenu();
    press(QStringLiteral("F4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return codeMenu->isVisible(); }, 3000)) << "F4 did not open the code menu";
    press(QStringLiteral("Down"));
    press(QStringLiteral("Return")); // 單品查詢, the menu's first entry
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_modals.allRun() && !QApplication::activeModalWidget(); }, 10000))
        << "the product dialog did not open or close";
    settle();
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(line("PROD_ID")->asString(), picked);
    EXPECT_TRUE(inGrid()) << "the keyboard is back in the grid; focus on " << focused().toStdString();
    EXPECT_EQ(QApplication::activeWindow(), m_form.data());
    press(QStringLiteral("Return"), 2); // past the name to the quantity
    settle();
    ASSERT_EQ(m_grid->currentColumn(), column("V_QTY"));
    typeText(QStringLiteral("3"));
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(line("V_QTY")->asFloat(), 3);

    // --- An unknown code left with Tab: after the warning the cursor is on the code cell, and
    // the code typed next replaces it.
    const int lines2 = sets().CDS_InstorageSub.viewRowCount();
    EXPECT_GT(pressUntil(QStringLiteral("Tab"),
                         [&] {
                             return sets().CDS_InstorageSub.viewRowCount() == lines2 + 1 &&
                                    m_grid->currentColumn() == column("TEMPPRODID");
                         }),
              0);
    typeText(QStringLiteral("12345678"));
    press(QStringLiteral("Tab"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_modals.boxes.isEmpty() && !QApplication::activeModalWidget(); },
                                5000));
    settle();
    EXPECT_EQ(m_modals.boxes, QStringList{QStringLiteral("商品代號輸入錯誤..!")});
    m_modals.boxes.clear();
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID")) << "the cursor is back on the code";
    EXPECT_TRUE(inGrid()) << "focus on " << focused().toStdString();
    typeText(products[2]);
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(line("PROD_ID")->asString(), products[2]);
    press(QStringLiteral("Return"), 2);
    typeText(QStringLiteral("1"));
    press(QStringLiteral("Return"));
    settle();
    EXPECT_EQ(lineValues("PROD_ID"), (QStringList{products[1], picked, products[2]}));
    EXPECT_EQ(lineValues("V_QTY"), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(m_modals.boxes, QStringList());

    // --- Back to the tax kind: Ctrl+Shift+Tab leaves the grid, Shift+Tab walks back; an arrow
    // key switches the kind and the totals follow at once.
    press(QStringLiteral("ctrl+shift+Tab"));
    settle();
    EXPECT_FALSE(inGrid()) << "Ctrl+Shift+Tab did not leave the grid";
    auto *taxKind = control("bsSkinDBRadioGroup2");
    EXPECT_GT(pressUntil(QStringLiteral("shift+Tab"), [&] { return taxKind->isAncestorOf(QApplication::focusWidget()); }),
              0)
        << "focus on " << focused().toStdString();
    const QString kindBefore = header("TAX_KIND")->asString();
    const double taxBefore = header("TOTAL_TAX")->asFloat();
    ASSERT_GT(taxBefore, 0) << "tax added on top";
    press(QStringLiteral("Right"));
    settle();
    EXPECT_NE(header("TAX_KIND")->asString(), kindBefore);
    EXPECT_NE(header("TOTAL_TAX")->asFloat(), taxBefore) << "the totals follow the key";

    // --- 指寄 in the return mode: the receiver boxes open at once and take the typed receiver.
    press(QStringLiteral("Tab"));
    settle();
    auto *returnMode = control("bsSkinDBRadioGroup1");
    ASSERT_TRUE(returnMode->isAncestorOf(QApplication::focusWidget())) << "focus on " << focused().toStdString();
    EXPECT_GT(pressUntil(QStringLiteral("Right"), [&] { return header("FR_FLAG")->asString() == QStringLiteral("指寄"); }, 3),
              0);
    EXPECT_TRUE(control("bsSkinDBEdit6")->isEnabled());
    EXPECT_GT(pressUntil(QStringLiteral("Tab"), [&] { return focused() == QStringLiteral("bsSkinDBEdit6"); }, 4), 0)
        << "focus on " << focused().toStdString();
    typeText(QStringLiteral("Lin"));
    press(QStringLiteral("Tab"));
    typeText(QStringLiteral("0912"));
    press(QStringLiteral("Tab"));
    typeText(QStringLiteral("Taipei"));
    press(QStringLiteral("Tab"));
    settle();

    // --- F8 saves: the bill is stored under a new number with its lines, and the form browses it.
    press(QStringLiteral("F8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Browse; }, 5000))
        << "F8 did not save; boxes: " << m_modals.boxes.join(u'|').toStdString();
    EXPECT_EQ(m_modals.boxes, QStringList());
    const QString saved = currentBill();
    EXPECT_FALSE(before.contains(saved));
    EXPECT_EQ(storedLines(saved), (QStringList{products[1] + QStringLiteral(" 2"), picked + QStringLiteral(" 3"),
                                              products[2] + QStringLiteral(" 1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT BILL_DATE, PROVIDER_ID, EMPLOYEE_ID, TAX_KIND, FR_FLAG, REC_MEM, "
                                  "REC_PHONE, REC_ADD FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"),
                   saved),
              QStringList{QStringLiteral("2026/12/18 F001 E002 %1 指寄 Lin 0912 Taipei")
                              .arg(header("TAX_KIND")->asString())});
    const QString savedAt = focused();
    ASSERT_FALSE(savedAt.isEmpty()) << "the keyboard left the form on saving";

    // --- F1, the bill search, cancelled and confirmed: the keyboard is back where it was, on the
    // same bill after 取消, and the next F-key answers.
    for (const char *answer : {"alt+c", "alt+y"}) {
        SCOPED_TRACE(answer);
        bool shown = false;
        m_modals.next([&shown, answer](QWidget *window) {
            if (!qobject_cast<dialogs::TFrmgetdata *>(window))
                return;
            shown = true;
            press(QString::fromLatin1(answer));
        });
        press(QStringLiteral("F1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 10000))
            << "F1 did not open the bill search";
        settle();
        EXPECT_EQ(QApplication::activeWindow(), m_form.data());
        EXPECT_EQ(focused(), savedAt);
        if (QLatin1String(answer) == QLatin1String("alt+c")) {
            EXPECT_EQ(currentBill(), saved);
        }
    }

    // --- Browsing by the record-moving keys, back to the saved bill (the newest).
    const QStringList numbers = billNumbers();
    ASSERT_EQ(numbers.first(), saved);
    press(QStringLiteral("ctrl+End"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentBill() == numbers.last(); }, 3000));
    press(QStringLiteral("ctrl+Home"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentBill() == saved; }, 3000));

    // --- Edit: F7, a note typed into the memo, F8.
    press(QStringLiteral("F7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Edit; }, 3000))
        << "F7 did not answer";
    EXPECT_GT(tabUntil([&] { return focused() == QStringLiteral("bsSkinDBMemo1"); }), 0)
        << "Tab did not reach the memo; focus on " << focused().toStdString();
    typeText(QStringLiteral("edited"));
    press(QStringLiteral("F8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Browse; }, 5000))
        << "boxes: " << m_modals.boxes.join(u'|').toStdString();
    EXPECT_EQ(currentBill(), saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT NOTE FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID"), saved),
              QStringList{QStringLiteral("edited")});
    EXPECT_EQ(storedLines(saved).size(), 3);

    // --- Copy: Tab to 單據覆製, Space; the copy is a new bill with the same lines, saved by F8.
    EXPECT_GT(tabUntil([&] { return focused() == QStringLiteral("bsSkinButton2"); }), 0)
        << "Tab did not reach 單據覆製; focus on " << focused().toStdString();
    press(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Insert; }, 3000))
        << "Space on 單據覆製 did not copy the bill";
    press(QStringLiteral("F8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills().state() == DataSetState::Browse; }, 5000))
        << "boxes: " << m_modals.boxes.join(u'|').toStdString();
    const QString copy = currentBill();
    EXPECT_NE(copy, saved);
    EXPECT_FALSE(numbers.contains(copy));
    EXPECT_EQ(storedLines(copy), storedLines(saved));

    // --- Delete the copy: F6, Yes by Enter; the saved bill stays.
    press(QStringLiteral("F6"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !billNumbers().contains(copy); }, 5000))
        << "F6 did not delete the copy; boxes: " << m_modals.boxes.join(u'|').toStdString();
    EXPECT_TRUE(billNumbers().contains(saved));
    EXPECT_EQ(storedLines(copy), QStringList());
    EXPECT_NE(currentBill(), copy);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), m_form.data());
    EXPECT_FALSE(focused().isEmpty()) << "the keyboard is in the form after the question";
    EXPECT_EQ(m_modals.boxes, QStringList{QStringLiteral("確定刪除該筆資料.  Exit now?")});
}

} // namespace
