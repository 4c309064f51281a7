// The bill form's header controls running the header rules on screen (offscreen) over the demo
// database: the typed bill date carried to the accounting date, a typed supplier filled in with
// its name and closing day (and its open purchase orders offered in the source-order box), and the
// new-bill date guard keeping the focus on the date picker after its message.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "baseform/PowerTable.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/DrovemarleViewState.h"
#include "billform/HeaderRules.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBComboBox.h"
#include "platform/dbwidgets/DBDateEdit.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using platform::CdsField;
using platform::CdsFieldType;
using platform::DataSetState;

// GoogleTest finds PrintTo through the namespace of its argument, so the overload sits inside Qt's
// namespace macros. It makes a failed QString comparison print readable quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The component a widget belongs to: itself, or the nearest named parent.
QString focused()
{
    // The focus may sit on an inner editor that Qt itself names with a "qt_" prefix, or on one
    // without a name; both are passed over until a parent with a name of its own turns up.
    for (const QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("(none)");
}

class DrovemarleHeaderWidgetsTest : public ::testing::Test
{
protected:
    // The demo is built once and shared by the tests of this suite, which leave their new bill
    // unsaved, so each starts from the same stored bills.
    static void SetUpTestSuite()
    {
        s_hostDir = new QString(testsupport::newTestDirectory(QStringLiteral("demo")));
        suitedb::DemoBuilder::build({*s_hostDir, false});
        platform::HostDirectory::setOverride(*s_hostDir);
        // Row values are matched to columns by position: the form name first, then a 1 for each of
        // the six S_ columns. A column added here needs a value in the row below. The file is
        // written before any form opens.
        QList<CdsField> fields = {{QStringLiteral("Form_name"), CdsFieldType::String, 50}};
        for (const char *right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
            fields.append({QString::fromLatin1(right), CdsFieldType::Integer, 0});
        platform::CdsFile file(fields);
        file.appendRow({QStringLiteral("FormDrovemarle"), 1, 1, 1, 1, 1, 1});
        file.save(QDir(*s_hostDir).filePath(baseform::PowerTable::fileName()));
    }
    static void TearDownTestSuite()
    {
        platform::HostDirectory::setOverride(QString());
        delete s_hostDir;
        s_hostDir = nullptr;
    }

    // Opens the form and starts a new bill with F5 (the focus is then in MaskEdit1).
    void SetUp() override
    {
        // The host directory outlives a single test, so a Bill.ini left by an earlier one would
        // still be there when this form opens.
        QFile::remove(QDir(*s_hostDir).filePath(QStringLiteral("Bill.ini")));
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // both the focus checks and the key helpers depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
        // The F5 key goes to whatever has the focus, so a control is given it first. Starting away
        // from MaskEdit1 also lets the check below prove that F5 moved the focus there.
        m_form->findChild<QWidget *>(QStringLiteral("bsSkinDBMemo1"))->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        press(Qt::Key_F5);
        ASSERT_EQ(headers().state(), DataSetState::Insert);
        ASSERT_EQ(focused(), QStringLiteral("MaskEdit1"));
    }
    void TearDown() override
    {
        // The form is deleted while the prompter it was built with still exists. The QPointer is
        // null if the form has already gone, and deleting null does nothing.
        delete m_form.data();
        QApplication::processEvents();
    }

    template <typename W = QWidget> W *control(const char *name) const
    {
        // The lookup matches both the object name and the class W, so a wrong class gives null
        // just as a wrong name does.
        W *w = m_form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The key goes to the focused widget, not to a named one, so a test follows the focus as a
    // clerk would. Running the events afterwards lets focus changes settle before the next check.
    static void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
    static void type(const QString &text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    void focus(const char *name) const
    {
        control(name)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    platform::ClientDataSet &headers() const { return m_form->formLogic().dataSets().CDS_Instorage; }
    QString header(const char *name) const
    {
        return headers().fieldByName(QString::fromLatin1(name))->asString();
    }

    static QString *s_hostDir;
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
};

QString *DrovemarleHeaderWidgetsTest::s_hostDir = nullptr;

TEST_F(DrovemarleHeaderWidgetsTest, TypedBillDateBecomesTheAccountingDateOnLeaving)
{
    // The new bill's date (today) is shown; the clerk types over it from the start.
    control<QLineEdit>("MaskEdit1")->setCursorPosition(0);
    type(QStringLiteral("20261015"));
    EXPECT_NE(header("ACC_DATE"), QStringLiteral("2026/10/15")) << "taken on leaving, not while typing";
    // Tab takes the focus out of MaskEdit1, and that exit carries the date over: 20261015 arrives
    // in ACC_DATE as 2026/10/15.
    press(Qt::Key_Tab);
    EXPECT_EQ(header("ACC_DATE"), QStringLiteral("2026/10/15"));
    EXPECT_EQ(m_prompter.texts(), QStringList());
}

TEST_F(DrovemarleHeaderWidgetsTest, TypedSupplierShowsItsNameAndClosingDay)
{
    struct Case
    {
        const char *supplier;
        bool hasOpenOrders;
    };
    // F001 has open purchase orders in the demo, F026 none.
    for (const Case c : {Case{"F026", false}, Case{"F001", true}}) {
        SCOPED_TRACE(c.supplier);
        focus("wwDBLookupCombo1");
        // Both suppliers are typed into the same new bill, so the selection makes F001 replace
        // F026 instead of being added to it.
        control<QComboBox>("wwDBLookupCombo1")->lineEdit()->selectAll();
        type(QString::fromLatin1(c.supplier));
        press(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(header("PROVIDER_ID"), QLatin1String(c.supplier));
        EXPECT_EQ(m_prompter.texts(), QStringList());
        const QString name = control<QLineEdit>("bsSkinDBEdit4")->text();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(name, header("PROVIDER_NAME"));
        // The label is compared with the day the header rules hold, not with a fixed number, so
        // the test doesn't depend on the demo's value.
        const int closingDay = m_form->formLogic().headerRules().closingDay();
        EXPECT_EQ(control<QLabel>("Label2")->text(), QString::number(closingDay));
        auto *sourceOrder = control<platform::DBComboBox>("bsSkinDBComboBox2");
        const QStringList offered = m_form->formLogic().viewState().sourceOrderItems();
        EXPECT_EQ(!offered.isEmpty(), c.hasOpenOrders);
        // This holds for F026 as well, where both counts are 0, so entries left in the box would
        // show up.
        EXPECT_EQ(sourceOrder->count(), offered.size()) << "the box lists the supplier's open orders";
        if (c.hasOpenOrders) {
            EXPECT_EQ(focused(), QStringLiteral("bsSkinDBComboBox2"));
            // An open list would keep taking mouse and key input, so it is closed before the form
            // goes on or is torn down.
            sourceOrder->hidePopup();
            QApplication::processEvents();
        } else {
            EXPECT_NE(focused(), QStringLiteral("bsSkinDBComboBox2"));
        }
    }
}

TEST_F(DrovemarleHeaderWidgetsTest, DatePickerRefusesANewBillBeforeTheClosingAndKeepsTheFocus)
{
    struct Case
    {
        const char *typed;
        bool refused;
    };
    // The demo's new bills are closed before 2026/09/01.
    for (const Case c : {Case{"20260831", true}, Case{"20260901", false}}) {
        SCOPED_TRACE(c.typed);
        m_prompter.clear();
        auto *picker = control<platform::DBDateEdit>("bsSkinDBDateEdit1");
        focus("bsSkinDBDateEdit1");
        picker->selectAll();
        type(QString::fromLatin1(c.typed));
        // A complete, valid date shows that the refusal comes from the closing limit and not from
        // a half typed entry.
        ASSERT_TRUE(picker->date().isValid());
        // Moving the focus to another control is what sets off the guard.
        focus("wwDBLookupCombo1");
        QApplication::processEvents();
        if (c.refused) {
            // Exactly one message also shows that putting the focus back on the picker doesn't run
            // the guard a second time.
            EXPECT_EQ(m_prompter.texts().size(), 1) << "the guard's message, shown once";
            EXPECT_EQ(focused(), QStringLiteral("bsSkinDBDateEdit1"));
        } else {
            EXPECT_EQ(m_prompter.texts(), QStringList());
            EXPECT_EQ(focused(), QStringLiteral("wwDBLookupCombo1"));
        }
    }
}

} // namespace
