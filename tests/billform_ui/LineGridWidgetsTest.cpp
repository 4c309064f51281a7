// The line grid's keys, hints and cell buttons through the bill form's widgets over the demo: Enter
// in the last input column moves one column on and the next key wraps to a new line's product
// code; the header boxes that share the grid's key handler hand their keys to it; the hint of the
// current cell shows as the grid's tool tip; the unit column's button opens the unit menu.
#include "DemoBuilder.h"
#include "FormOverDemo.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/DrovemarleMenus.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the line grid through real widget events and reads the outcome back from the grid, the
// datasets and the prompter. SetUp gives each test a freshly built demo database and a shown,
// active form, so nothing stored by one test reaches the next. Tests that need a line start with
// newBillWithOneLine, then choose the current cell, send a key or a mouse move, and check what
// followed.
class LineGridWidgetsTest : public billformtest::FormOverDemo
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        ASSERT_NO_FATAL_FAILURE(showForm(&m_prompter, Showing::Active));
    }
    // A new bill of the demo's first supplier with one line of a product it delivered.
    void newBillWithOneLine()
    {
        // The header record is opened and filled before the line is appended. The line is not
        // posted here: it stays in the insert state, and a caller that needs it stored has to make
        // the grid leave it.
        platform::ClientDataSet &header = sets().CDS_Instorage;
        header.insert();
        for (const auto &[name, value] : {std::pair{"MASTERBILLID", "WAIT"},
                                          {"PROVIDER_ID", "F001"},
                                          {"BILL_DATE", "2026/09/01"},
                                          {"PRICE_FLAG", "0"},
                                          {"STOCK_ID", "W01"},
                                          {"TAX_KIND", "0"}})
            header.fieldByName(QString::fromLatin1(name))->setAsString(QString::fromLatin1(value));
        header.fieldByName(QStringLiteral("IDISCOUNT"))->setAsFloat(100);
        sets().CDS_InstorageSub.append();
        line("TEMPPRODID")->setAsString(QStringLiteral("10010101"));
        line("V_QTY")->setAsFloat(2);
        // Entering the code and the quantity must not have raised a message. The texts add up
        // until they are cleared, so one left here would also spoil a later comparison.
        ASSERT_EQ(m_prompter.texts(), QStringList());
    }
    // The key goes to whichever widget has the focus at that moment. Pending events are run before
    // returning, so the expectations see the finished move.
    static void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QApplication::processEvents();
    }
    void moveMouseOverRows()
    {
        // The event is sent straight to the viewport at the centre of the current cell, so the
        // real mouse pointer plays no part. Choose the column before calling this.
        const QPoint at = m_grid->visualRect(m_grid->currentIndex()).center();
        QMouseEvent move(QEvent::MouseMove, at, m_grid->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_grid->viewport(), &move);
    }

    platform::ScriptedPrompter m_prompter;
};

TEST_F(LineGridWidgetsTest, EnterInTheLastInputColumnThenAKeyWrapsToTheNextLinesCode)
{
    newBillWithOneLine();
    const int giveQty = column("V_GIVE_QTY");
    ASSERT_GE(giveQty, 0);
    // With the form's columns V_GIVE_QTY has index 9, so Enter goes to 10, SALE_PRICE. That is
    // past the last input column, which is what makes the next key wrap.
    m_form->formLogic().viewState().setLastInputColumnIndex(giveQty);
    m_grid->setFocus();
    m_grid->setCurrentColumn(giveQty);
    QApplication::processEvents();

    key(Qt::Key_Return);
    EXPECT_EQ(m_grid->currentColumn(), giveQty + 1) << "Enter moves on like Tab";
    // Enter by itself adds no line; only the key after it does.
    EXPECT_EQ(sets().CDS_InstorageSub.viewRowCount(), 1);

    key(Qt::Key_A);
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(sets().CDS_InstorageSub.viewRowCount(), 2) << "a new line at the end";
    EXPECT_EQ(m_grid->currentIndex().row(), 1);
    EXPECT_EQ(m_grid->currentColumn(), column("TEMPPRODID"));
    EXPECT_EQ(sets().CDS_InstorageSub.state(), platform::DataSetState::Insert);
    // The line being inserted counts in viewRowCount but not in recordCount, hence 2 there and 1
    // here.
    EXPECT_EQ(sets().CDS_InstorageSub.recordCount(), 1) << "the first line was stored";
}

TEST_F(LineGridWidgetsTest, BrowsedBillRefusesTypingAndTheLineMenu)
{
    platform::ClientDataSet &lines = sets().CDS_InstorageSub;
    // No insert or edit is begun in this test, because the refusal depends on the browse state.
    ASSERT_EQ(sets().CDS_Instorage.state(), platform::DataSetState::Browse);
    ASSERT_GT(lines.recordCount(), 0) << "the demo's newest bill has lines";
    const QString qty = line("V_QTY")->asString();
    const int rows = lines.recordCount();
    m_grid->setFocus();
    m_grid->setCurrentColumn(column("V_QTY"));
    QApplication::processEvents();
    key(Qt::Key_5);
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("請先進入修改模式...!")}));
    EXPECT_FALSE(m_grid->isEditingCell());
    EXPECT_EQ(lines.state(), platform::DataSetState::Browse);
    EXPECT_EQ(line("V_QTY")->asString(), qty);

    // Both refusals use the same text, so the list is emptied to show that the menu entry raised
    // its own message.
    m_prompter.clear();
    m_form->menus()->lineMenu()->actions().at(0)->trigger(); // 新增明細
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("請先進入修改模式...!")}));
    EXPECT_EQ(lines.state(), platform::DataSetState::Browse);
    EXPECT_EQ(lines.recordCount(), rows);
}

TEST_F(LineGridWidgetsTest, HeaderBoxesHandTheirKeysToTheGridsKeyHandler)
{
    // The keys that the handler sends out through the desktop are collected here as a list.
    platform::RecordingDesktop desktop;
    m_form->formLogic().setDesktop(desktop);
    m_form->formLogic().viewState().setLastInputColumnIndex(column("V_GIVE_QTY"));
    sets().CDS_Instorage.insert();
    m_grid->setCurrentColumn(column("SALE_PRICE")); // past the last input column
    // The three boxes are disabled while this check is off and could not take the focus.
    m_form->formLogic().viewState().setConsigneeChecked(true);
    for (const char *name : {"bsSkinDBEdit6", "bsSkinDBEdit8", "bsSkinDBEdit9"}) {
        auto *box = m_form->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        QApplication::processEvents();
        // Cleared after the focus has moved, so the list holds only what this one key caused.
        desktop.clear();
        key(Qt::Key_X);
        // Down goes to the next line, Home to column 0 (RECID) and Tab to column 1 (TEMPPRODID);
        // then the typed character follows, marked with the flag.
        EXPECT_EQ(desktop.keys(), QList<int>({Qt::Key_Down, Qt::Key_Home, Qt::Key_Tab,
                                              platform::RecordingDesktop::CharacterFlag | 'x'}))
            << name;
        EXPECT_EQ(box->text(), QString()) << name << ": the key went on to the next line's code";
    }
    // A box outside the six: its keys are its own.
    auto *invoice = m_form->findChild<QLineEdit *>(QStringLiteral("bsSkinDBEdit2"));
    ASSERT_NE(invoice, nullptr);
    invoice->setFocus();
    QApplication::processEvents();
    desktop.clear();
    key(Qt::Key_X);
    EXPECT_EQ(desktop.keys(), QList<int>());
}

TEST_F(LineGridWidgetsTest, PriceHintShowsAsTheGridsToolTipForFiveSeconds)
{
    newBillWithOneLine();
    m_grid->setCurrentColumn(column("V_PRICE"));
    QApplication::processEvents();
    moveMouseOverRows();
    const QStringList hint = m_grid->hint().split(QLatin1Char('\n'));
    // Stops the test before the fourth line of the hint is read by index.
    ASSERT_EQ(hint.size(), 4) << m_grid->hint().toStdString();
    EXPECT_TRUE(hint.at(0).startsWith(QStringLiteral("市價    :")));
    EXPECT_TRUE(hint.at(3).startsWith(QStringLiteral("平均成本: ")));
    EXPECT_EQ(m_grid->hintDuration(), 5000);

    m_grid->setCurrentColumn(column("REMARK"));
    // The move is sent again because its position is worked out from the current cell, which has
    // just changed.
    moveMouseOverRows();
    EXPECT_EQ(m_grid->hint(), QString());
}

TEST_F(LineGridWidgetsTest, UnitButtonOpensTheUnitMenuWithTheLinesUnits)
{
    newBillWithOneLine();
    m_grid->setCurrentColumn(column("V_UNIT"));
    QApplication::processEvents();
    // V_UNIT is read-only for typing, so its button is the way to change the unit in the cell.
    auto *button = m_grid->findChild<QToolButton *>(QStringLiteral("ellipsisButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    button->click();
    QApplication::processEvents();
    auto *menu = m_form->findChild<QMenu *>(QStringLiteral("PopupUnit"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), line("UNITNAME")->asString());
    EXPECT_EQ(menu->actions().at(1)->text(), line("PACK1_NAME")->asString());
    // The popup is closed first and the entry triggered directly, so no open menu holds the input
    // during the last check.
    menu->hide();

    menu->actions().at(1)->trigger();
    EXPECT_EQ(line("V_UNIT")->asString(), line("PACK1_NAME")->asString());
}

} // namespace
