// The query commands' dialogs through their interface, as the real windows: a single pick read
// by field name, through the search source and as the last search, the search rows closed on
// request; the multi pick's codes; the purchase history shown with its boxes filled.
#include "billform/ui/DialogQueryDialogs.h"

#include "LookupDatabase.h"
#include "dialogs/LookupQuery.h"
#include "dialogs/ui/TFormStoryIn.h"
#include "dialogs/ui/TFrmgetdata.h"
#include "dialogs/ui/TFrmgetdataMuti.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using dialogstest::LookupDatabase;

// Inside Qt's namespace, when Qt is built with one, gtest finds these printers by
// argument-dependent lookup, so they must not move to the unnamed namespace below.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// Entries are joined without quotes, as in [A1-2, A10-2]; an empty list and a list of one empty
// string both print as [].
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// Runs script on the modal dialog of type T once it is shown; closes it if the script did not.
template <typename T> void whenShown(const std::function<void(T &)> &script)
{
    // The timer only fires once an event loop runs, which here is the loop of the modal call that
    // follows, so whenShown must come before the call that opens the dialog. The script is
    // captured by copy because the argument may be a temporary that is gone by then.
    QTimer::singleShot(0, [script] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        script(*dialog);
        // Events still queued by the script's last key or click are handled before the dialog is
        // judged to be open.
        QApplication::processEvents();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            // Ends the modal loop, so the blocked call returns and the test fails instead of
            // hanging.
            dialog->reject();
        }
    });
}

class DialogQueryDialogsTest : public ::testing::Test
{
protected:
    LookupDatabase m_db;
    platform::ScriptedPrompter m_prompter;
    // Declared after m_prompter because members are initialised in order and the constructor takes
    // the prompter.
    billform::DialogQueryDialogs m_dialogs{m_prompter};
};

} // namespace

TEST_F(DialogQueryDialogsTest, SinglePickAfterASearchIsReadByNameAndAsTheLastSearch)
{
    dialogs::LookupQuery fac2(QStringLiteral("CDS_FAC2"));
    fac2.run(m_db.browsing(), QStringLiteral("SELECT * FROM PROVIDER ORDER BY PROVIDER_ID"), {});
    platform::DataSource search(&fac2.dataSet());
    whenShown<dialogs::TFrmgetdata>([](dialogs::TFrmgetdata &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        auto *text = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        text->setText(QStringLiteral("XA10"));
        QTest::keyClick(text, Qt::Key_Return);
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    ASSERT_TRUE(m_dialogs.singlePick(QStringLiteral("PROVIDER"), search, fac2.dataSet(), m_db.browsing()));
    // The name is given in lower case and must still find its column.
    EXPECT_EQ(m_dialogs.pickedFieldValue(QStringLiteral("provider_name")).toString(),
              QStringLiteral("外甲十"));
    EXPECT_FALSE(m_dialogs.pickedFieldValue(QStringLiteral("NOT_A_FIELD")).isValid());
    // The search has pointed the source at its own rows, leaving fac2 as it was.
    ASSERT_NE(search.dataSet(), &fac2.dataSet());
    EXPECT_EQ(search.dataSet()->fieldByName(QStringLiteral("PROVIDER_ID"))->asString(),
              QStringLiteral("XA10"));
    const billform::LastSearch last = m_dialogs.lastSearch();
    // The typed text travels as a parameter, not in the command; XA10 holds no % or _, so LIKE
    // matches only that code.
    EXPECT_EQ(last.command, QStringLiteral("SELECT * FROM PROVIDER WHERE PROVIDER_ID LIKE CAST(:PATTERN AS VARCHAR(8191))"));
    EXPECT_EQ(last.pattern, QStringLiteral("XA10"));
    // Closing leaves the source on the search's data set, which is why it can still be asked
    // whether it is active.
    m_dialogs.closeSearchQuery();
    EXPECT_FALSE(search.dataSet()->isActive());

    // The next use is a new dialog: cancelled, nothing was searched.
    whenShown<dialogs::TFrmgetdata>([](dialogs::TFrmgetdata &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    // The source still points at the closed rows, so it goes back to the full list before the next
    // pick.
    search.setDataSet(&fac2.dataSet());
    EXPECT_FALSE(m_dialogs.singlePick(QStringLiteral("PROVIDER"), search, fac2.dataSet(), m_db.browsing()));
    // The cancelled dialog must not report the earlier XA10 search.
    EXPECT_TRUE(m_dialogs.lastSearch().isEmpty());
}

TEST_F(DialogQueryDialogsTest, MultiPickGivesThePickedCodesOfTheCodeMode)
{
    whenShown<dialogs::TFrmgetdataMuti>([](dialogs::TFrmgetdataMuti &dialog) {
        platform::DBGrid *grid = dialog.grid();
        grid->setFocus();
        // Enter picks the current row and moves down: two presses take A1-2 and A10-2, and F3
        // confirms with the grid on A2-2, which becomes pickedCode without joining pickedCodes.
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_F3);
    });
    const billform::MultiPickResult result = m_dialogs.multiPickProducts(1, m_db.browsing());
    EXPECT_TRUE(result.confirmed);
    EXPECT_EQ(result.pickedCodes, QStringList({QStringLiteral("A1-2"), QStringLiteral("A10-2")}));
    EXPECT_EQ(result.pickedCode, QStringLiteral("A2-2"));

    whenShown<dialogs::TFrmgetdataMuti>([](dialogs::TFrmgetdataMuti &dialog) {
        // A row is picked before Escape, so the empty list below shows that cancelling drops picks
        // already made.
        QTest::keyClick(dialog.grid(), Qt::Key_Return);
        QTest::keyClick(dialog.grid(), Qt::Key_Escape);
    });
    const billform::MultiPickResult cancelled = m_dialogs.multiPickProducts(0, m_db.browsing());
    EXPECT_FALSE(cancelled.confirmed);
    EXPECT_TRUE(cancelled.pickedCodes.isEmpty());
}

TEST_F(DialogQueryDialogsTest, PurchaseHistoryShowsTheBoxesAndQueriesOnRequest)
{
    // Starts at -1 so that a script that never ran differs from a query that found no rows.
    int rows = -1;
    whenShown<dialogs::TFormStoryIn>([&rows](dialogs::TFormStoryIn &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("S2"));
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QStringLiteral("供應二"));
        EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("Edit3"))->text(), QStringLiteral("4710001"));
        dialog.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"))->click();
        // Read straight after the click, so the query must have finished within it; the next
        // button then closes the dialog.
        rows = dialog.history().dataSet().recordCount();
        dialog.findChild<QAbstractButton *>(QStringLiteral("SpeedButton2"))->click();
    });
    m_dialogs.purchaseHistory(QStringLiteral("S2"), QStringLiteral("供應二"), QStringLiteral("4710001"),
                              m_db.browsing());
    EXPECT_EQ(rows, 2);
}
