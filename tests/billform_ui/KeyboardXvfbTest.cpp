// The bill form worked by keyboard in a real window on the test command's display (no window
// manager), with the form's own message boxes and dialogs: the focus comes back after a dialog and
// after the voucher page, no typed key is lost at the grid's edges, an unknown code left with Tab
// puts the cursor back on its cell, the radio groups act on the click, and the grid's cell buttons,
// Space and Ctrl+F4 answer from the keyboard.
#include "DemoBuilder.h"
#include "FormOverDemo.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/DrovemarleMenus.h"
#include "billform/ui/TFormDrovemarle.h"
#include "dialogs/ui/TFrmgetdata.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "records/BillDataSets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Every message box that comes up while it lives is recorded and closed with its first button.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->buttons().isEmpty())
                return;
            texts.append(box->text());
            box->buttons().first()->click();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

class KeyboardXvfbTest : public billformtest::FormOverDemo
{
protected:
    void SetUp() override
    {
        ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "needs the display";
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        ASSERT_NO_FATAL_FAILURE(showForm(nullptr, Showing::Active)); // the form's own message boxes
    }
    template <typename T = QWidget> T *control(const char *name) const
    {
        return m_form->findChild<T *>(QString::fromLatin1(name));
    }
    // Keys go where the keyboard focus is, as a keyboard's do.
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keyboard";
        QTest::keyClick(focus, Qt::Key(k), modifiers);
        QApplication::processEvents();
    }
    static void type(const QString &text)
    {
        for (QChar c : text) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "no control has the keyboard";
            QTest::keyClicks(focus, QString(c));
            QApplication::processEvents();
        }
    }
    // F5 and the demo's supplier F024, whose products the clerk types.
    void newBill()
    {
        key(Qt::Key_F5);
        ASSERT_EQ(sets().CDS_Instorage.state(), platform::DataSetState::Insert);
        header("PROVIDER_ID")->setAsString(QStringLiteral("F024"));
        ASSERT_EQ(m_boxes.texts, QStringList());
    }
    void enterGrid()
    {
        m_grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    BoxAnswerer m_boxes;
};

TEST_F(KeyboardXvfbTest, EnteringTheGridTypesTheCodeAndAnUnknownCodeLeftWithTabComesBackToItsCell)
{
    newBill();
    enterGrid();
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID")) << "not the read-only 序";
    type(QStringLiteral("12345678"));
    key(Qt::Key_Tab);
    QTest::qWait(100); // the warning is answered by now
    EXPECT_EQ(m_boxes.texts, QStringList{QStringLiteral("商品代號輸入錯誤..!")});
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("12345678")) << "the first digit is taken";
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID")) << "the cursor is back on the code cell";
    EXPECT_TRUE(m_grid->hasFocus() || m_grid->isAncestorOf(QApplication::focusWidget()));

    // A code typed there replaces the unknown one.
    type(QStringLiteral("10070602"));
    key(Qt::Key_Return);
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("10070602"));
}

TEST_F(KeyboardXvfbTest, EnterInTheEmptyGridAndTabFromTheLastColumnStartALineOnItsCodeCell)
{
    newBill();
    enterGrid();
    key(Qt::Key_Return); // the grid has no line yet: Enter starts the first
    ASSERT_EQ(sets().CDS_InstorageSub.viewRowCount(), 1);
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID")) << "not the read-only 序";
    type(QStringLiteral("10070602"));
    key(Qt::Key_Return);
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("10070602")) << "the code typed is taken";

    m_grid->setCurrentColumn(m_grid->columnCount() - 1);
    key(Qt::Key_Tab); // from 備註 on to the next line
    ASSERT_EQ(sets().CDS_InstorageSub.viewRowCount(), 2);
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID"));
    type(QStringLiteral("10070603"));
    key(Qt::Key_Return);
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("10070603"));
    EXPECT_EQ(m_boxes.texts, QStringList());
}

TEST_F(KeyboardXvfbTest, TabInTheDroppedOrderListClosesItAndMovesOnWithoutTakingAnOrder)
{
    key(Qt::Key_F5);
    ASSERT_EQ(sets().CDS_Instorage.state(), platform::DataSetState::Insert);
    auto *supplier = control<QComboBox>("wwDBLookupCombo1");
    auto *orders = control<QComboBox>("bsSkinDBComboBox2");
    supplier->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    supplier->lineEdit()->selectAll();
    type(QStringLiteral("F001")); // a supplier with open purchase orders
    key(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->view()->isVisible(); }, 2000)) << "the list drops down";
    key(Qt::Key_Down); // an order highlighted, not taken
    key(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !orders->view()->isVisible(); }, 2000)) << "Tab closes the list";
    EXPECT_TRUE(QTest::qWaitFor([&] { return supplier->isAncestorOf(QApplication::focusWidget()) ||
                                             QApplication::focusWidget() == supplier; },
                                2000))
        << "and moves on as in the box";
    EXPECT_EQ(header("SOURCEID")->asString(), QString());
    key(Qt::Key_Tab); // the same supplier: on without the list
    QTest::qWait(50);
    EXPECT_FALSE(orders->view()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), control("bsSkinDBComboBox1"));

    // Shift+Tab in the list goes back as it does in the box.
    orders->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    orders->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orders->view()->isVisible(); }, 2000));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control("MaskEdit1"); }, 2000));
    EXPECT_FALSE(orders->view()->isVisible());
    EXPECT_EQ(m_boxes.texts, QStringList());
}

TEST_F(KeyboardXvfbTest, AKeyThatWrapsPastTheLastInputColumnStartsTheNextLinesCode)
{
    newBill();
    m_form->formLogic().viewState().setLastInputColumnIndex(column("V_QTY"));
    enterGrid();
    type(QStringLiteral("10070602"));
    key(Qt::Key_Return); // resolved, on to the name
    key(Qt::Key_Return); // to the quantity
    type(QStringLiteral("3"));
    key(Qt::Key_Return); // past the last input column
    type(QStringLiteral("10070603"));
    key(Qt::Key_Return);
    EXPECT_EQ(m_boxes.texts, QStringList());
    ASSERT_EQ(sets().CDS_InstorageSub.viewRowCount(), 2);
    EXPECT_EQ(line("TEMPPRODID")->asString(), QStringLiteral("10070603")) << "no digit is lost";
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("10070603"));
}

TEST_F(KeyboardXvfbTest, RadioGroupsActOnTheClickAndTheArrowKey)
{
    newBill();
    enterGrid();
    type(QStringLiteral("10070602"));
    key(Qt::Key_Return);
    key(Qt::Key_Up); // the line is stored, the totals follow it
    ASSERT_EQ(sets().CDS_InstorageSub.state(), platform::DataSetState::Browse);
    const double addedOnTop = header("TOTAL_MONEY")->asFloat();
    ASSERT_GT(header("TOTAL_TAX")->asFloat(), 0);

    auto *taxKind = control<QGroupBox>("bsSkinDBRadioGroup2");
    const QList<QRadioButton *> kinds = taxKind->findChildren<QRadioButton *>();
    ASSERT_EQ(kinds.size(), 3);
    QTest::mouseClick(kinds[1], Qt::LeftButton); // 內含
    EXPECT_EQ(header("TAX_KIND")->asString(), QStringLiteral("1"));
    EXPECT_LT(header("TOTAL_MONEY")->asFloat(), addedOnTop) << "the totals follow the click";
    EXPECT_TRUE(taxKind->isAncestorOf(QApplication::focusWidget())) << "still in the group";
    key(Qt::Key_Right); // 免稅
    EXPECT_EQ(header("TAX_KIND")->asString(), QStringLiteral("2"));
    EXPECT_EQ(header("TOTAL_TAX")->asFloat(), 0);

    auto *returnMode = control<QGroupBox>("bsSkinDBRadioGroup1");
    auto *receiver = control("bsSkinDBEdit6");
    const QList<QRadioButton *> modes = returnMode->findChildren<QRadioButton *>();
    ASSERT_EQ(modes.size(), 3);
    EXPECT_FALSE(receiver->isEnabled());
    QTest::mouseClick(modes[2], Qt::LeftButton); // 指寄
    EXPECT_EQ(header("FR_FLAG")->asString(), QStringLiteral("指寄"));
    EXPECT_TRUE(receiver->isEnabled()) << "the receiver boxes open on the click";
    EXPECT_EQ(m_boxes.texts, QStringList());
}

// A control's own refusal, shown by the form's real box: the half-typed bill date is refused over
// the form, and once the box is answered the keyboard is back in the date.
TEST_F(KeyboardXvfbTest, AHalfTypedBillDateIsRefusedInARealBoxAndTheKeyboardStaysInTheDate)
{
    newBill();
    auto *date = control<QLineEdit>("MaskEdit1");
    ASSERT_TRUE(date);
    date->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    date->selectAll();
    key(Qt::Key_Delete);
    type(QStringLiteral("200"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_boxes.texts.isEmpty(); }, 2000)) << "no box came up";
    EXPECT_EQ(m_boxes.texts,
              QStringList{QStringLiteral("「200_/__/__」輸入不完整,請填滿每一位,或按 Esc 放棄修改")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == date; }, 2000))
        << "the keyboard is back in the bill date";
    EXPECT_EQ(QApplication::activeWindow(), m_form.data());
}

TEST_F(KeyboardXvfbTest, TheKeyboardComesBackAfterTheBillSearchAndTheVoucherPage)
{
    QWidget *start = control("MaskEdit1");
    ASSERT_TRUE(start);
    start->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    for (const char *answer : {"BitBtn2", "BitBtn1"}) { // 取消&C, 確定&Y
        SCOPED_TRACE(answer);
        bool shown = false;
        QTimer::singleShot(100, [&] {
            auto *dialog = qobject_cast<dialogs::TFrmgetdata *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            EXPECT_EQ(dialog->parentWidget(), m_form.data()) << "a window of the form";
            dialog->findChild<QPushButton *>(QString::fromLatin1(answer))->click();
        });
        key(Qt::Key_F1);
        EXPECT_TRUE(shown) << "F1 opened the bill search";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }, 2000))
            << "the keyboard is back on the bill date";
        EXPECT_EQ(QApplication::activeWindow(), m_form.data());
    }

    QTabBar *tabs = m_form->pageControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); // 傳票資料
    ASSERT_EQ(m_form->pageControl()->currentIndex(), 2);
    EXPECT_TRUE(m_form->isAncestorOf(QApplication::focusWidget())) << "the form's keys still answer";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(QApplication::focusWidget(), start);
}

TEST_F(KeyboardXvfbTest, CellButtonsSpaceAndCtrlF4AnswerFromTheKeyboard)
{
    newBill();
    enterGrid();
    type(QStringLiteral("10070602"));
    key(Qt::Key_Return);
    ASSERT_EQ(m_grid->currentColumn(), column("PROD_NAME"));

    // F4 on the code cell opens the code menu; Esc closes it.
    m_grid->setCurrentColumn(column("TEMPPRODID"));
    key(Qt::Key_F4);
    QMenu *codeMenu = m_form->menus()->codeMenu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return codeMenu->isVisible(); }, 2000)) << "F4 opens the code menu";
    codeMenu->close();

    // Alt+Down on the unit cell opens the unit menu; the arrow keys and Enter pick a unit.
    m_grid->setCurrentColumn(column("V_UNIT"));
    const QString before = line("V_UNIT")->asString();
    key(Qt::Key_Down, Qt::AltModifier);
    QMenu *unitMenu = m_form->menus()->unitMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unitMenu->isVisible(); }, 2000))
        << "Alt+Down opens the unit menu";
    QTest::keyClick(unitMenu, Qt::Key_Down);
    QTest::keyClick(unitMenu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(line("V_UNIT")->asString(), line("UNITNAME")->asString()) << "was " << before.toStdString();

    // Space opens the quantity on its value, it does not blank it.
    m_grid->setFocus(Qt::OtherFocusReason);
    m_grid->setCurrentColumn(column("V_QTY"));
    const double qty = line("V_QTY")->asFloat();
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(line("V_QTY")->asFloat(), qty);
    EXPECT_EQ(m_boxes.texts, QStringList());

    // Ctrl+F4 closes the form as "關閉" does.
    sets().CDS_Instorage.cancel();
    key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_form || !m_form->isVisible(); }, 3000));
}

TEST_F(KeyboardXvfbTest, TheRecordMovingKeysTheMonthMenuKeyAndTheHeaderSearchKeyAnswerWhereTheyAreFree)
{
    platform::ClientDataSet &bills = sets().CDS_Instorage;
    const int count = bills.recordCount();
    ASSERT_GE(count, 3) << "the demo's bills";
    QWidget *date = control("MaskEdit1");
    date->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    struct Case
    {
        const char *button;
        int key;
        const char *tip;
        int recNo; // after the key; 0 for the last
    };
    const Case cases[] = {
        {"dbSBtnLast", Qt::Key_End, "末筆記錄 (Ctrl+End)", 0},
        {"dbSBtnPrior", Qt::Key_PageUp, "前筆記錄 (Ctrl+PgUp)", -1},
        {"dbSBtnFirst", Qt::Key_Home, "首筆記錄 (Ctrl+Home)", 1},
        {"dbSBtnNext", Qt::Key_PageDown, "次筆記錄 (Ctrl+PgDown)", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(control(c.button)->toolTip(), QString::fromUtf8(c.tip));
        key(c.key, Qt::ControlModifier);
        const int expected = c.recNo == 0 ? count : c.recNo < 0 ? count - 1 : c.recNo;
        EXPECT_EQ(bills.recNo(), expected);
        EXPECT_EQ(QApplication::focusWidget(), date) << "the keyboard stays where it was";
    }

    // In the line grid Ctrl+End is the grid's own; the bill stays.
    enterGrid();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bills.recNo(), 2);
    // While a bill is being edited the buttons are off and the keys are the controls'.
    date->setFocus(Qt::TabFocusReason);
    key(Qt::Key_F7);
    ASSERT_EQ(bills.state(), platform::DataSetState::Edit);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bills.state(), platform::DataSetState::Edit);
    EXPECT_EQ(bills.recNo(), 2);
    key(Qt::Key_F9);

    // Alt+M opens the month menu under its button.
    EXPECT_EQ(control("bsSkinMenuSpeedButton1")->toolTip(), QStringLiteral("年月選擇 (Alt+M)"));
    key(Qt::Key_M, Qt::AltModifier);
    QMenu *months = m_form->menus()->monthMenu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return months->isVisible(); }, 2000)) << "Alt+M opens the month menu";
    months->close();

    // F3 in the supplier box opens the supplier search; the keyboard comes back to the box.
    QWidget *supplier = control("wwDBLookupCombo1");
    supplier->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    bool shown = false;
    QTimer::singleShot(100, [&] {
        auto *dialog = qobject_cast<dialogs::TFrmgetdata *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    key(Qt::Key_F3);
    EXPECT_TRUE(shown) << "F3 opened the supplier search";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return supplier->isAncestorOf(QApplication::focusWidget()) ||
                   QApplication::focusWidget() == supplier;
        },
        2000));
    EXPECT_EQ(m_boxes.texts, QStringList());
}

} // namespace
