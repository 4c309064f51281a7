// The bill form on screen (offscreen) over the demo database: its caption, size and pages; the tab
// order of the header and the footer; the controls' fields and read-only states; the line grid's
// columns; the menus' captions in order; the view state shown and written back; the form's Enter
// and Esc rules; the gate behind F8; the insert state's focus; the close step and the self-closing
// form without browse right.
#include "billform/ui/TFormDrovemarle.h"

#include "DemoBuilder.h"
#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderRules.h"
#include "billform/ui/DrovemarleMenus.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBComboBox.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBLookupCombo.h"
#include "platform/dbwidgets/DBMemo.h"
#include "platform/dbwidgets/DBRadioGroup.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/ini/IniFile.h"
#include "records/BillDataSets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

using platform::CdsField;
using platform::CdsFieldType;
using platform::DataSetState;
using Button = TFormBaseData::Button;

// GoogleTest finds PrintTo by argument-dependent lookup, so the function has to stand in the
// namespace of QString. The macros open that namespace when Qt was built with one and expand to
// nothing otherwise. Without this overload a failed comparison would print through the generic
// printer instead of as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Serves both as the expected object name of the form and as the default name in the rights row,
// which has to match it exactly, case included.
const QString kForm = QStringLiteral("FormDrovemarle");

// One row of the rights file, with every right granted by default. A test changes only the member
// it is about, such as post = 0, and hands the result to writePower.
struct Rights
{
    QString form = kForm;
    int insert = 1, remove = 1, edit = 1, post = 1, browse = 1, print = 1;
};

// The component a focused widget belongs to: itself, or the nearest named parent (a radio
// group's button is its group).
QString componentOf(const QWidget *w)
{
    // Names beginning with "qt_" are skipped because Qt gives them to inner parts of its own
    // widgets. For example, an unnamed radio button inside bsSkinDBRadioGroup2 yields
    // "bsSkinDBRadioGroup2". A null widget skips the loop and yields "(none)".
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("(none)");
}

// Gives "(none)" when no widget of the application has the focus, so a lost focus shows up as a
// readable mismatch.
QString focused()
{
    return componentOf(QApplication::focusWidget());
}

class TFormDrovemarleTest : public ::testing::Test
{
protected:
    // The demo database is built once and shared by the tests of this suite, so a bill stored by
    // one test would be seen by those after it. Tests that begin an edit or a new bill therefore
    // press F9 before they end.
    static void SetUpTestSuite()
    {
        s_hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("demo")));
        suitedb::DemoBuilder::build({*s_hostDir, false});
        platform::HostDirectory::setOverride(*s_hostDir);
    }
    static void TearDownTestSuite()
    {
        // The override is global to the process, so it is taken back before the directory name is
        // freed.
        platform::HostDirectory::setOverride(QString());
        delete s_hostDir;
        s_hostDir = nullptr;
    }

    // Restores the two files that tests change. The close step writes Bill.ini, for instance with
    // product code choice 3, while another test expects the first choice to be checked, so
    // settings left behind would make the result depend on the order of the tests.
    void SetUp() override
    {
        writePower(Rights{});
        QFile::remove(hostFile(QStringLiteral("Bill.ini")));
    }
    void TearDown() override
    {
        // The pointer is a QPointer, so it is null when the form has already freed itself, and
        // deleting null does nothing.
        delete m_form.data();
        QApplication::processEvents();
    }

    static QString hostFile(const QString &name) { return QDir(*s_hostDir).filePath(name); }

    // Writes a rights file with a single row, replacing the one from SetUp. Tests that need other
    // rights call this before they create the form.
    static void writePower(const Rights &r)
    {
        QList<CdsField> fields = {{QStringLiteral("Form_name"), CdsFieldType::String, 50}};
        // The order of these columns must agree with the order of the values in appendRow below:
        // the member named remove goes into S_DELETE, the second right in both lists.
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
            fields.append({QString::fromLatin1(right), CdsFieldType::Integer, 0});
        platform::CdsFile file(fields);
        file.appendRow({r.form, r.insert, r.remove, r.edit, r.post, r.browse, r.print});
        file.save(hostFile(baseform::PowerTable::fileName()));
    }

    // Creates and shows the form (its show step runs), active, with nothing focused yet.
    TFormDrovemarle *openForm()
    {
        // The test owns the form through m_form, and TearDown deletes it. Passing the prompter
        // makes the form's messages go into a list that the tests can read instead of into boxes
        // that would wait for an answer.
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        // Keyboard focus exists only in an active window, so the key tests need this wait. The
        // checks here are EXPECT because GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form));
        EXPECT_EQ(m_form->showStepError(), QString());
        return m_form;
    }
    // Looks the control up by object name and by type. If either does not fit, a failure naming
    // the control is recorded and null is returned; the test itself runs on, so a caller that must
    // stop has to check the result.
    template <typename W = QWidget> W *control(const char *name) const
    {
        W *w = m_form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The focus is given with the mouse reason because a line edit selects its whole text when it
    // is reached by Tab. Running the events afterwards lets the steps tied to leaving the previous
    // control finish before the test goes on.
    void focus(const char *name) const
    {
        control(name)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // The key is sent to the focused control and not to the form, so the control gets the first
    // chance to use it, as with a real key press.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    // Presses Tab from the focused control until the focus reaches stop (or comes back round),
    // naming each control it lands on.
    static QStringList walkTabs(const QString &stop, int limit = 40)
    {
        // The starting control is not in the result, while the stop is its last entry. If the stop
        // is never reached, the walk ends after limit presses, and the long list of names then
        // fails the comparison and shows where the focus went.
        QStringList seen;
        for (int i = 0; i < limit; ++i) {
            press(Qt::Key_Tab);
            seen.append(focused());
            if (seen.last() == stop)
                break;
        }
        return seen;
    }
    platform::ClientDataSet &headers() const { return m_form->formLogic().dataSets().CDS_Instorage; }
    // Moves to a bill whose supplier has no open purchase orders, so that leaving the supplier box
    // keeps the focus where the key sent it (otherwise it goes on to the source-order box).
    void toBillWithoutOpenOrders() const
    {
        billform::DrovemarleFormLogic &logic = m_form->formLogic();
        for (headers().first(); !headers().eof(); headers().next()) {
            // Calls the supplier box's exit step directly for the current bill, which brings
            // sourceOrderItems up to date for its supplier. The loop ends on the first bill where
            // that list is empty and leaves the dataset there.
            logic.headerRules().wwDBLookupCombo1Exit();
            if (logic.viewState().sourceOrderItems().isEmpty()) {
                // Let the focus and drop-down the bills before asked for come and go.
                QApplication::processEvents();
                // A drop-down still open would take the keys that the test is about to send.
                m_form->findChild<QComboBox *>(QStringLiteral("bsSkinDBComboBox2"))->hidePopup();
                return;
            }
        }
        // Reached only when the walk comes to the end of the bills, so a change in the demo data
        // is reported here and not as a puzzling focus error.
        FAIL() << "no demo bill without open purchase orders";
    }

    // Set only between SetUpTestSuite and TearDownTestSuite; hostFile dereferences it without a
    // check.
    static QString *s_hostDir;
    // The form works with this object, so it has to outlive the form. TearDown deletes the form
    // while the fixture's members still exist.
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
};

QString *TFormDrovemarleTest::s_hostDir = nullptr;

TEST_F(TFormDrovemarleTest, FormShowsTheBillKindCaptionTheDemoBillsAndThreePages)
{
    TFormDrovemarle *form = openForm();
    EXPECT_EQ(form->objectName(), kForm);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("總部寄賣退貨作業"));
    EXPECT_EQ(form->sizeHint(), QSize(804, 509));
    // The layout must be able to shrink to the intended size of 804 by 509; a control that needs
    // more room would push the window beyond it.
    EXPECT_LE(form->minimumSizeHint().width(), 804);
    EXPECT_LE(form->minimumSizeHint().height(), 509);
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("資料檢視狀態..."));
    EXPECT_GT(headers().recordCount(), 0);
    EXPECT_GT(form->lineGrid()->model()->rowCount(), 0) << "the first bill's lines";
    EXPECT_FALSE(form->findChild<platform::DBEdit *>(QStringLiteral("bsSkinDBEdit1"))->text().isEmpty());

    QTabWidget *pages = form->pageControl();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("基本模式(&X)"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("便捷模式(&Y)"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("傳票資料"));
    // The second page is hidden, not removed. It still counts, so the voucher page keeps index 2.
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_TRUE(pages->isTabVisible(0) && pages->isTabVisible(2));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(form->modalResult(), 0);
    // Opening the form over the demo with full rights must raise no message.
    EXPECT_TRUE(m_prompter.messages().isEmpty()) << m_prompter.last().toStdString();
}

// The show step sets the number formats after the first bill is on screen: its totals show them
// at once, not only after a move (the demo's totals have no decimals).
TEST_F(TFormDrovemarleTest, FirstBillShowsItsTotalsInTheirFormats)
{
    openForm();
    // Becomes true once one of the five totals reaches 1000 in size, whatever its sign.
    bool thousands = false;
    for (const auto &[name, fieldName] : {std::pair{"bsSkinDBEdit5", "TOTAL_AMT"},
                                          {"bsSkinDBEdit10", "TOTAL_TAX"},
                                          {"bsSkinDBEdit11", "TOTAL_MONEY"},
                                          {"bsSkinDBEdit3", "TOTAL_DISCOUNT"},
                                          {"bsSkinDBEdit12", "SURPLUS"}}) {
        const platform::Field *field = headers().fieldByName(QString::fromLatin1(fieldName));
        EXPECT_EQ(field->displayFormat(), QStringLiteral("#,#0")) << fieldName;
        // Compares what is on screen with the field's formatted text. A box filled before the
        // format was set and not refreshed since would still show the plain number.
        EXPECT_EQ(control<platform::DBEdit>(name)->text(), field->displayText()) << fieldName;
        thousands = thousands || std::abs(field->asFloat()) >= 1000;
    }
    // Guards the test against data that could not reveal an error: 950 looks the same with and
    // without the format, while 1234 becomes 1,234.
    EXPECT_TRUE(thousands) << "the first demo bill shows a total of four digits";
}

TEST_F(TFormDrovemarleTest, TabWalksTheHeaderInItsOrderIntoTheGrid)
{
    TFormDrovemarle *form = openForm();
    // Every stop reachable: the handheld button and the shipping group enabled.
    form->formLogic().viewState().setHandheldEnabled(true);
    // The boxes bsSkinDBEdit6, bsSkinDBEdit8 and bsSkinDBEdit9 are stops only while this check is
    // on.
    form->formLogic().viewState().setConsigneeChecked(true);
    toBillWithoutOpenOrders();
    focus("MaskEdit1");
    // A radio group appears once, since its buttons report the name of their group. The shipping
    // group box is a stop of its own, before the three boxes inside it.
    const QStringList expected = {
        QStringLiteral("bsSkinDBComboBox2"),   QStringLiteral("wwDBLookupCombo1"),
        QStringLiteral("bsSkinDBComboBox1"),   QStringLiteral("wwDBLookupCombo3"),
        QStringLiteral("bsSkinDBRadioGroup2"), QStringLiteral("bsSkinDBRadioGroup1"),
        QStringLiteral("bsSkinGroupBox1"),     QStringLiteral("bsSkinDBEdit6"),
        QStringLiteral("bsSkinDBEdit8"),       QStringLiteral("bsSkinDBEdit9"),
        QStringLiteral("bsSkinEdit1"),         QStringLiteral("wwDBLookupCombo2"),
        QStringLiteral("bsSkinButton1"),       QStringLiteral("bsSkinButton2"),
        QStringLiteral("bsSkinDBGrid1"),
    };
    EXPECT_EQ(walkTabs(QStringLiteral("bsSkinDBGrid1")), expected);
    // Shift+Tab goes back the same way.
    focus("wwDBLookupCombo1");
    // Starts from the second control of the list, so two steps back reach MaskEdit1, where the
    // forward walk began.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBComboBox2"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("MaskEdit1"));
}

TEST_F(TFormDrovemarleTest, TabWalksTheFooterInItsOrderAndRoundToTheBillDate)
{
    openForm();
    focus("bsSkinRadioGroup1");
    // The group is focused by its own name, and this makes sure that the walk below really starts
    // there.
    EXPECT_EQ(focused(), QStringLiteral("bsSkinRadioGroup1"));
    // The box bsSkinDBEdit15 is not a stop here, although it can be given the focus directly: Tab
    // goes from bsSkinDBEdit2 straight to bsSkinDBEdit13. The last step shows that the order is a
    // ring, as the footer's end leads to the header's first control.
    const QStringList expected = {
        QStringLiteral("bsSkinDBRadioGroup3"), QStringLiteral("bsSkinDBMemo1"),
        QStringLiteral("bsSkinDBEdit2"),       QStringLiteral("bsSkinDBEdit13"),
        QStringLiteral("bsSkinDBDateEdit2"),   QStringLiteral("CheckBox1"),
        QStringLiteral("bsSkinComboBox1"),     QStringLiteral("MaskEdit1"),
    };
    EXPECT_EQ(walkTabs(QStringLiteral("MaskEdit1")), expected);
    // The grid lies between header and footer.
    focus("bsSkinRadioGroup1");
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBGrid1"));
}

// Disabled stops are passed over: the shipping group's boxes while its check is off, the
// handheld button of a new or unread bill.
TEST_F(TFormDrovemarleTest, TabPassesOverDisabledStops)
{
    TFormDrovemarle *form = openForm();
    form->formLogic().viewState().setConsigneeChecked(false);
    form->formLogic().viewState().setHandheldEnabled(false);
    focus("bsSkinDBRadioGroup1");
    // Compared with the full walk, the three shipping boxes and bsSkinButton1 drop out. The group
    // box itself stays, since its check is how the user turns the boxes on again.
    EXPECT_EQ(walkTabs(QStringLiteral("bsSkinDBGrid1")),
              (QStringList{QStringLiteral("bsSkinGroupBox1"), QStringLiteral("bsSkinEdit1"),
                           QStringLiteral("wwDBLookupCombo2"), QStringLiteral("bsSkinButton2"),
                           QStringLiteral("bsSkinDBGrid1")}));
}

TEST_F(TFormDrovemarleTest, ControlsShowTheirFieldsWithTheirReadOnlyState)
{
    // One row for each bound control: its object name, the dataset field it must show, and whether
    // the user is kept from typing in it.
    struct Case
    {
        const char *name;
        const char *field;
        bool readOnly;
    };
    const Case cases[] = {
        {"bsSkinDBDateEdit1", "BILL_DATE", false},  {"bsSkinDBEdit1", "MASTERBILLID", true},
        {"bsSkinDBComboBox2", "SOURCEID", false},   {"wwDBLookupCombo1", "PROVIDER_ID", false},
        {"bsSkinDBEdit4", "PROVIDER_NAME", true},   {"bsSkinDBComboBox1", "STOCK_ID", false},
        {"wwDBLookupCombo3", "EMPLOYEE_ID", false}, {"bsSkinDBEdit7", "EMPLOYEE_NAME", true},
        {"bsSkinDBRadioGroup2", "TAX_KIND", false}, {"bsSkinDBRadioGroup1", "FR_FLAG", false},
        {"bsSkinDBEdit6", "REC_MEM", false},        {"bsSkinDBEdit8", "REC_PHONE", false},
        {"bsSkinDBEdit9", "REC_ADD", false},        {"bsSkinDBEdit14", "PROJ_ID", true},
        {"wwDBLookupCombo2", "DEP_NO", false},      {"bsSkinDBRadioGroup3", "PRICE_FLAG", false},
        {"bsSkinDBMemo1", "NOTE", false},           {"bsSkinDBEdit2", "INVOICE_NUM", false},
        {"bsSkinDBDateEdit2", "ACC_DATE", false},   {"bsSkinDBEdit5", "TOTAL_AMT", true},
        {"bsSkinDBEdit10", "TOTAL_TAX", true},      {"bsSkinDBEdit16", "TFREE_AMT", true},
        {"bsSkinDBEdit11", "TOTAL_MONEY", true},    {"bsSkinDBEdit13", "IDISCOUNT", false},
        {"bsSkinDBEdit3", "TOTAL_DISCOUNT", true},  {"bsSkinDBEdit15", "TOTAL_DISCOUNT2", false},
        {"bsSkinDBEdit12", "SURPLUS", true},        {"bsSkinDBRadioGroup4", "BUY_CLASS", true},
    };
    TFormDrovemarle *form = openForm();
    form->formLogic().viewState().setConsigneeChecked(true);
    for (const Case &c : cases) {
        QWidget *w = control(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        QString field;
        // Both values start neutral. A control that is none of the six types tried below leaves
        // the field name empty, so the comparison with the expected field fails.
        bool readOnly = false;
        // The bound types are tried one after another, as the field and the read-only state are
        // read through each control's own class. The comma lets one branch set both values.
        if (auto *e = qobject_cast<platform::DBEdit *>(w))
            field = e->dataField(), readOnly = e->isReadOnly();
        else if (auto *d = qobject_cast<platform::DBDateEdit *>(w))
            field = d->dataField(), readOnly = d->isReadOnly();
        else if (auto *m = qobject_cast<platform::DBMemo *>(w))
            field = m->dataField(), readOnly = m->isReadOnly();
        else if (auto *cb = qobject_cast<platform::DBComboBox *>(w))
            field = cb->dataField(), readOnly = cb->isReadOnly();
        else if (auto *l = qobject_cast<platform::DBLookupCombo *>(w))
            field = l->dataField(), readOnly = l->isReadOnly();
        else if (auto *r = qobject_cast<platform::DBRadioGroup *>(w))
            field = r->dataField(), readOnly = r->isReadOnly();
        EXPECT_EQ(field, QLatin1String(c.field)) << c.name;
        EXPECT_EQ(readOnly, c.readOnly) << c.name;
        ASSERT_NE(form->findChild<QWidget *>(c.name), nullptr);
    }
    // The project code is set through its button only.
    EXPECT_TRUE(control<platform::DBEdit>("bsSkinDBEdit14")->isButtonVisible());
    // The boxes that are not bound.
    EXPECT_FALSE(control<QLineEdit>("bsSkinEdit1")->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>("bsSkinEdit2")->isReadOnly());
    for (const char *voucher : {"ED_SourceID", "ED_SourceMark", "ED_SourceDEPNO", "ED_SourceDate"})
        EXPECT_TRUE(control<QLineEdit>(voucher)->isReadOnly()) << voucher;
    // The warehouse can only be picked from the list, while the source order's number may also be
    // typed.
    EXPECT_EQ(control<platform::DBComboBox>("bsSkinDBComboBox1")->style(),
              platform::DBComboBox::Style::PickOnly);
    EXPECT_EQ(control<platform::DBComboBox>("bsSkinDBComboBox2")->style(),
              platform::DBComboBox::Style::Typing);
    EXPECT_EQ(control<platform::DBComboBox>("bsSkinDBComboBox2")->listCaption(), QStringLiteral("單據編號"));
    EXPECT_EQ(control<QComboBox>("bsSkinComboBox1")->isEditable(), false);
}

TEST_F(TFormDrovemarleTest, RadioGroupsOfferTheirItemsAndValues)
{
    // The items are the captions on screen, and the values are what the field stores for them at
    // the same position. In the tax group the third caption, 免稅, stands for "2", whereas
    // bsSkinDBRadioGroup1 stores its captions themselves.
    struct Case
    {
        const char *name;
        QStringList items;
        QStringList values;
        int columns;
    };
    const Case cases[] = {
        {"bsSkinDBRadioGroup2",
         {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")},
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
         3},
        {"bsSkinDBRadioGroup1",
         {QStringLiteral("自送"), QStringLiteral("宅配"), QStringLiteral("指寄")},
         {QStringLiteral("自送"), QStringLiteral("宅配"), QStringLiteral("指寄")},
         3},
        {"bsSkinDBRadioGroup3",
         {QStringLiteral("標準成本"), QStringLiteral("歷史進價"), QStringLiteral("參考折扣"),
          QStringLiteral("最高進價")},
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         2},
        {"bsSkinDBRadioGroup4",
         {QStringLiteral("聯採"), QStringLiteral("自進")},
         {QStringLiteral("U"), QStringLiteral("S")},
         2},
    };
    openForm();
    for (const Case &c : cases) {
        auto *group = control<platform::DBRadioGroup>(c.name);
        EXPECT_EQ(group->items(), c.items) << c.name;
        QStringList values;
        // Asks for one value per caption, so the two lists are compared position by position.
        for (int i = 0; i < group->items().size(); ++i)
            values.append(group->valueOf(i));
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(group->columns(), c.columns) << c.name;
    }
    // This group is a plain group box with radio buttons and not bound to a field, so its captions
    // are gathered from its children. Their order matters, since the position of a button is the
    // index kept in the view state.
    auto *productCode = control<QGroupBox>("bsSkinRadioGroup1");
    QStringList captions;
    for (QRadioButton *b : productCode->findChildren<QRadioButton *>())
        captions.append(b->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("商品編號"), QStringLiteral("第二代碼"),
                                     QStringLiteral("國際條碼"), QStringLiteral("不分碼")}));
    EXPECT_EQ(control<platform::DBRadioGroup>("bsSkinDBRadioGroup4")->title(), QStringLiteral("進退單別"));
}

TEST_F(TFormDrovemarleTest, LineGridHasItsFifteenColumns)
{
    // The expected column at the same index in the grid. Columns are found by position elsewhere
    // too, for example as the last input column, so inserting or moving one changes the meaning of
    // a stored index.
    struct Column
    {
        const char *field;
        const char16_t *title;
        int width; // 0: the field's default
        bool readOnly;
        bool ellipsis;
    };
    const Column expected[] = {
        {"RECID", u"序", 26, true, false},
        {"TEMPPRODID", u"商品編號", 122, false, true},
        {"PROD_NAME", u"商品名稱", 228, true, false},
        {"V_QTY", u"數量", 46, false, false},
        {"V_UNIT", u"單位", 43, true, true},
        {"B_PRICE", u"折前單價", 61, false, false},
        {"U_DIS", u"折扣%", 42, false, false},
        {"V_PRICE", u"單價", 54, true, false},
        {"AMT", u"金額", 0, true, false},
        {"V_GIVE_QTY", u"贈量", 41, false, false},
        {"SALE_PRICE", u"訂價", 0, true, false},
        {"DISCOUNT", u"毛利率", 48, true, false},
        {"STOCK_ID", u"分倉代號", 0, false, false},
        {"PROD_SCALE", u"商品規格", 138, true, false},
        {"REMARK", u"備註", 0, false, false},
    };
    TFormDrovemarle *form = openForm();
    platform::DBGrid *grid = form->lineGrid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("bsSkinDBGrid1"));
    EXPECT_EQ(grid->dataSource(), &form->formLogic().dataSets().DS_InstorageSub);
    // Has to stop the test on a mismatch, because the loop runs over the grid's columns and would
    // read past the end of the expected list if the grid had more.
    ASSERT_EQ(grid->columnCount(), int(std::size(expected)));
    for (int i = 0; i < grid->columnCount(); ++i) {
        const Column &e = expected[i];
        EXPECT_EQ(grid->column(i).fieldName, QLatin1String(e.field)) << "column " << i;
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf16(e.title))
            << e.field;
        // Only a width given in the table is checked exactly. With 0 the column takes its width
        // from the field, and it is enough that it is wide enough to be seen.
        if (e.width > 0)
            EXPECT_EQ(grid->columnWidth(i), e.width) << e.field;
        else
            EXPECT_GT(grid->columnWidth(i), 20) << e.field;
        EXPECT_EQ(grid->column(i).readOnly, e.readOnly) << e.field;
        EXPECT_EQ(grid->column(i).ellipsisButton, e.ellipsis) << e.field;
    }
}

TEST_F(TFormDrovemarleTest, MenusOfferTheirEntriesInOrder)
{
    // Each entry pairs the accessor of a menu with its captions. The accessors are member function
    // pointers because the menus exist only once the form has been created.
    const std::pair<QMenu *(DrovemarleMenus::*)() const, QStringList> expected[] = {
        {&DrovemarleMenus::lineMenu,
         {QStringLiteral("新增明細"), QStringLiteral("刪除明細"), QStringLiteral("取消編輯")}},
        {&DrovemarleMenus::codeMenu,
         {QStringLiteral("單品查詢"), QStringLiteral("包裝查詢"), QStringLiteral("歷史商品")}},
        {&DrovemarleMenus::monthMenu,
         {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
          QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
          QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
          QStringLiteral("-"), QStringLiteral("本月"), QStringLiteral("上年度"), QStringLiteral("次年度")}},
        {&DrovemarleMenus::bandMenu, {QStringLiteral("歷史進價")}},
        {&DrovemarleMenus::queryMenu,
         {QStringLiteral("主檔查詢"), QStringLiteral("子檔查詢"), QStringLiteral("篩選查詢")}},
    };
    TFormDrovemarle *form = openForm();
    for (const auto &[menuOf, captions] : expected) {
        QMenu *menu = (form->menus()->*menuOf)();
        QStringList seen;
        // Separators have no caption of their own, so they are written as "-". That way their
        // position is checked as well: in the month menu the separator comes after the twelve
        // months and before the three year entries.
        for (const QAction *entry : menu->actions())
            seen.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
        EXPECT_EQ(seen, captions) << menu->objectName().toStdString();
    }
    // The menus hang where the user opens them.
    EXPECT_EQ(control<QToolButton>("bsSkinMenuSpeedButton1")->menu(), form->menus()->monthMenu());
    EXPECT_EQ(control<QToolButton>("bsSkinMenuSpeedButton1")->text(), QStringLiteral("年月選擇"));
    EXPECT_EQ(control<QToolButton>("bsSkinMenuSpeedButton2")->menu(), form->menus()->queryMenu());
    // The query menu's button is a child of the search button and moves and hides with it.
    EXPECT_EQ(control("bsSkinMenuSpeedButton2")->parentWidget(), form->button(Button::Search));

    // The unit menu's entries are captioned from the line being worked on.
    form->formLogic().viewState().setUnitMenuCaptions(
        {QStringLiteral("個"), QStringLiteral("盒"), QStringLiteral("箱")});
    // The captions are read without reopening the menu: setting them in the view state must change
    // the existing entries at once.
    QStringList units;
    for (const QAction *entry : form->menus()->unitMenu()->actions())
        units.append(entry->text());
    EXPECT_EQ(units, (QStringList{QStringLiteral("個"), QStringLiteral("盒"), QStringLiteral("箱")}));
}

TEST_F(TFormDrovemarleTest, ViewStateReachesTheControlsAndComesBack)
{
    // The test runs in three steps: what the show step left, then values set by the logic, which
    // must appear in the controls, and last the user's input, which must arrive in the view state.
    TFormDrovemarle *form = openForm();
    billform::DrovemarleViewState &view = form->formLogic().viewState();
    // As the show step left them on the demo: the period, the warehouses, the last grid column,
    // the accounting link offered, the first product-code entry.
    EXPECT_EQ(control<QLabel>("bsSkinStdLabel15")->text(), view.periodText());
    EXPECT_EQ(view.periodText().size(), 7);
    EXPECT_EQ(control<platform::DBComboBox>("bsSkinDBComboBox1")->items(), view.warehouseItems());
    EXPECT_FALSE(view.warehouseItems().isEmpty());
    auto *lastInput = control<QComboBox>("bsSkinComboBox1");
    // The box lists one entry per grid column, 15 in all, so the last column is entry 14, and
    // entry 1 carries the title of the product code column.
    EXPECT_EQ(lastInput->count(), 15);
    EXPECT_EQ(lastInput->currentIndex(), 14);
    EXPECT_EQ(lastInput->itemText(1), QStringLiteral("商品編號"));
    auto *accLink = control<QCheckBox>("CheckBox1");
    EXPECT_TRUE(accLink->isEnabled());
    EXPECT_EQ(control<QLabel>("Label2")->text(), view.closingDayText()); // the current bill's supplier
    const QList<QRadioButton *> productCode =
        control<QGroupBox>("bsSkinRadioGroup1")->findChildren<QRadioButton *>();
    EXPECT_TRUE(productCode[0]->isChecked());

    // The logic's values show.
    view.setClosingDayText(QStringLiteral("25"));
    view.setDepartmentName(QStringLiteral("業務部"));
    view.setVoucherId(QStringLiteral("V0001"));
    view.setMaskEdit1Text(QStringLiteral("2006/03/27"));
    view.setBillCopyEnabled(false);
    // The checks follow the setters directly, with no events run in between, so the controls must
    // be updated within the call.
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("25"));
    EXPECT_EQ(control<QLineEdit>("bsSkinEdit2")->text(), QStringLiteral("業務部"));
    EXPECT_EQ(control<QLineEdit>("ED_SourceID")->text(), QStringLiteral("V0001"));
    EXPECT_EQ(control<QLineEdit>("MaskEdit1")->text(), QStringLiteral("2006/03/27"));
    EXPECT_FALSE(control("bsSkinButton2")->isEnabled());

    // The user's choices go back.
    QTest::mouseClick(productCode[2], Qt::LeftButton);
    // The third button has to give 2, as the index counts from 0 in the order of the buttons.
    EXPECT_EQ(view.productCodeIndex(), 2);
    lastInput->setCurrentIndex(3);
    EXPECT_EQ(view.lastInputColumnIndex(), 3);
    QTest::mouseClick(accLink, Qt::LeftButton);
    // The click toggles the box, and its state before depends on the show step. So the two sides
    // are compared with each other and not with a fixed value.
    EXPECT_EQ(view.accLinkChecked(), accLink->isChecked());
    focus("bsSkinEdit1");
    QTest::keyClicks(QApplication::focusWidget(), "P-01");
    EXPECT_EQ(view.projectName(), QStringLiteral("P-01"));
    focus("MaskEdit1");
    // Home puts the cursor before the year. The four digits typed next replace those already
    // there, so 2006/03/27 becomes 2007/03/27 and the rest of the date stays.
    press(Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), "2007");
    EXPECT_EQ(view.maskEdit1Text(), QStringLiteral("2007/03/27"));
    auto *consignee = control<QGroupBox>("bsSkinGroupBox1");
    // Goes both ways: clearing the value in the view state disables the boxes, and checking the
    // group box as a user would sets the value and enables them again.
    view.setConsigneeChecked(false);
    EXPECT_FALSE(control("bsSkinDBEdit6")->isEnabled());
    consignee->setChecked(true);
    EXPECT_TRUE(view.consigneeChecked());
    EXPECT_TRUE(control("bsSkinDBEdit6")->isEnabled());
}

// Enter moves on except in the grid and the memo; the key-down rule's controls also go back on
// Esc, the others do not.
TEST_F(TFormDrovemarleTest, EnterAndEscMoveTheFocusWhereTheRulesSay)
{
    // The control that starts with the focus, the key pressed in it, and the control that must
    // have the focus afterwards. The same name on both sides means that the key does not move the
    // focus.
    struct Case
    {
        const char *from;
        Qt::Key key;
        const char *to;
    };
    // Key_Return is the main Enter key and Key_Enter the one on the number pad; the second row
    // makes sure that both are treated alike. The row for wwDBLookupCombo3 with Esc shows a
    // control that only goes forward.
    const Case cases[] = {
        {"MaskEdit1", Qt::Key_Return, "bsSkinDBComboBox2"},
        {"bsSkinDBComboBox2", Qt::Key_Enter, "wwDBLookupCombo1"},
        {"wwDBLookupCombo1", Qt::Key_Escape, "bsSkinDBComboBox2"},
        {"wwDBLookupCombo1", Qt::Key_Return, "bsSkinDBComboBox1"},
        {"wwDBLookupCombo3", Qt::Key_Return, "bsSkinDBRadioGroup2"},
        {"wwDBLookupCombo3", Qt::Key_Escape, "wwDBLookupCombo3"},
        {"bsSkinEdit1", Qt::Key_Escape, "bsSkinDBEdit9"},
        {"wwDBLookupCombo2", Qt::Key_Escape, "bsSkinEdit1"},
        {"bsSkinDBEdit2", Qt::Key_Escape, "bsSkinDBMemo1"},
        {"bsSkinDBEdit15", Qt::Key_Escape, "bsSkinDBEdit2"},
        {"bsSkinDBEdit15", Qt::Key_Return, "bsSkinDBEdit13"},
        {"bsSkinDBDateEdit2", Qt::Key_Escape, "bsSkinDBEdit13"},
        {"bsSkinDBEdit13", Qt::Key_Return, "bsSkinDBDateEdit2"},
        {"CheckBox1", Qt::Key_Return, "bsSkinComboBox1"},
        {"bsSkinDBEdit1", Qt::Key_Escape, "MaskEdit1"},
        {"bsSkinDBGrid1", Qt::Key_Return, "bsSkinDBGrid1"},
    };
    TFormDrovemarle *form = openForm();
    form->formLogic().viewState().setConsigneeChecked(true);
    // Enter in the supplier box is among the cases, and with open purchase orders the focus would
    // jump to the source-order box instead of bsSkinDBComboBox1.
    toBillWithoutOpenOrders();
    for (const Case &c : cases) {
        focus(c.from);
        // A control that did not accept the focus would make the key act somewhere else, so the
        // test stops here.
        ASSERT_EQ(focused(), QLatin1String(c.from));
        press(c.key);
        EXPECT_EQ(focused(), QLatin1String(c.to))
            << c.from << " " << QKeySequence(c.key).toString().toStdString();
    }
    // Moving through the header must not begin an edit of the bill, even though the focus has
    // visited many bound controls.
    EXPECT_EQ(headers().state(), DataSetState::Browse);
}

TEST_F(TFormDrovemarleTest, EnterInTheMemoStartsANewLine)
{
    TFormDrovemarle *form = openForm();
    auto *memo = control<platform::DBMemo>("bsSkinDBMemo1");
    focus("bsSkinDBMemo1");
    // With the old note selected, the first letter typed replaces it, so the memo's text can be
    // compared as a whole.
    memo->selectAll();
    QTest::keyClicks(memo, "ab");
    // The line break is expected from this key alone; the focus must stay in the memo so that "cd"
    // lands on the second line.
    press(Qt::Key_Return);
    QTest::keyClicks(memo, "cd");
    EXPECT_EQ(focused(), QStringLiteral("bsSkinDBMemo1"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\ncd"));
    // Cancels the edit that the typing began, so the note is not left changed in the shared
    // database.
    QTest::keyClick(form, Qt::Key_F9);
}

TEST_F(TFormDrovemarleTest, F8WhileBrowsingAsksForTheRightToPost)
{
    Rights rights;
    // Only the right to post is taken away, so the refusal can come from no other right.
    rights.post = 0;
    writePower(rights);
    TFormDrovemarle *form = openForm();
    focus("MaskEdit1");
    // The key is not bound to the state of the button: the button is disabled, and F8 still has to
    // answer with the message about rights.
    EXPECT_FALSE(form->button(Button::Save)->isEnabled());
    press(Qt::Key_F8);
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("權限不足...!")});
    EXPECT_EQ(headers().state(), DataSetState::Browse);
}

TEST_F(TFormDrovemarleTest, NewBillPutsTheFocusInTheBillDateAndDisablesTheBillCopy)
{
    TFormDrovemarle *form = openForm();
    // The focus starts in the footer, so finding it in MaskEdit1 later shows that the new bill
    // moved it there.
    focus("bsSkinDBMemo1");
    EXPECT_TRUE(control("bsSkinButton2")->isEnabled());
    press(Qt::Key_F5);
    EXPECT_EQ(headers().state(), DataSetState::Insert);
    EXPECT_EQ(focused(), QStringLiteral("MaskEdit1"));
    // The copy button is off while a bill is being inserted and must come back after F9, which is
    // checked at the end.
    EXPECT_FALSE(control("bsSkinButton2")->isEnabled());
    EXPECT_EQ(form->statusPanel()->text(), QStringLiteral("資料新增狀態..."));
    // Cancels the new bill, which also keeps the shared database as it was.
    press(Qt::Key_F9);
    EXPECT_EQ(headers().state(), DataSetState::Browse);
    EXPECT_TRUE(control("bsSkinButton2")->isEnabled());
}

// "關閉" in a child window: the close step writes Bill.ini, and the child window with the form goes.
TEST_F(TFormDrovemarleTest, CloseButtonRunsTheCloseStepAndFreesTheChildWindow)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    m_form = new TFormDrovemarle(m_prompter);
    // The area takes the child window, and the child window takes the form. Both are watched
    // through a QPointer, so the test can see when they are freed without touching a dead object.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(m_form);
    sub->setAttribute(Qt::WA_DeleteOnClose, false); // the form frees it
    sub->show();
    ASSERT_EQ(m_form->showStepError(), QString());
    // A value other than the default 0, so finding 3 in the file shows that the current choice was
    // written.
    m_form->formLogic().viewState().setProductCodeIndex(3);
    QTest::mouseClick(m_form->button(Button::Close), Qt::LeftButton);
    EXPECT_FALSE(sub->isVisible());
    // The window is hidden at once but freed only later, when the event loop runs, hence the wait
    // of up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sub.isNull(); }, 2000)) << "the child window was not freed";
    EXPECT_TRUE(m_form.isNull());

    // Read only after the form has gone, when the close step is finished. The section is called
    // FormDrovemarleBk, which differs from the form's object name, and 14 is the index of the last
    // of the 15 grid columns.
    platform::IniFile ini(hostFile(QStringLiteral("Bill.ini")));
    const QString section = QStringLiteral("FormDrovemarleBk");
    EXPECT_EQ(ini.readString(section, QStringLiteral("PID_CLASS"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("SUBGRID_INDEX"), {}), QStringLiteral("14"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("acc_check"), {}), QStringLiteral("0"));
}

// A Power.dat whose only row is the form's name in lower case: the form shows, then one second
// later says "權限不足", closes (the close step runs) and frees itself.
TEST_F(TFormDrovemarleTest, FormWithoutItsOwnRowClosesItselfAfterOneSecond)
{
    // Every right in the row stays granted, so the refusal comes from the name alone: the
    // comparison distinguishes upper and lower case.
    Rights rights;
    rights.form = QStringLiteral("formdrovemarle");
    writePower(rights);
    m_form = new TFormDrovemarle(m_prompter);
    m_form->show();
    // The form is visible right after show; the refusal comes later, when the event loop runs in
    // the wait below.
    EXPECT_TRUE(m_form->isVisible());
    // The limit of three seconds leaves room beyond the one-second delay. The pointer turns null
    // only when the form has been deleted, so hiding it would not be enough.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form.isNull(); }, 3000)) << "the form did not close itself";
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("權限不足")});
    // SetUp removed the file before this test, so its presence shows that the close step ran here
    // too.
    EXPECT_TRUE(QFile::exists(hostFile(QStringLiteral("Bill.ini"))));
}

// A failing show step is reported to whoever showed the form, not in a box of the form's own.
TEST_F(TFormDrovemarleTest, ShowStepErrorIsKeptForTheCaller)
{
    const QString parameters = hostFile(QStringLiteral("Quarvix.dat"));
    const QString aside = parameters + QStringLiteral(".aside");
    // The file is only renamed, since the later tests of the suite use the same directory. If the
    // renaming fails, the show step would succeed and the test would prove nothing, so it stops.
    ASSERT_TRUE(QFile::rename(parameters, aside));
    m_form = new TFormDrovemarle(m_prompter);
    m_form->show();
    // The text is copied before the file is put back, and the file is put back before the first
    // check, so the directory is whole again whatever the checks say.
    const QString error = m_form->showStepError();
    QFile::rename(aside, parameters);
    // The message must name the file that could not be read, so that the caller can tell the user
    // what to look for.
    EXPECT_TRUE(error.contains(QLatin1String("Quarvix.dat"))) << error.toStdString();
    EXPECT_TRUE(m_prompter.messages().isEmpty());
}

} // namespace
