// The multi-pick product dialog on screen (offscreen) over a real database: its window and the
// goods list it shows, picking by double-click and by repeated Enter, Delete in the list, the
// clear button, F3 with the barcode mode, Esc, and a search typed into the search text.
#include "dialogs/ui/TFrmgetdataMuti.h"

#include "LookupDatabase.h"
#include "ModalRun.h"
#include "TestDatabase.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "dialogs/ui/TSearchEdit.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using dialogstest::LookupDatabase;
using dialogstest::runModal;

// Shows the dialog modally and plays a script of keys and clicks against it, then checks the
// answer of execute() and the picks that remain in the dialog. The fixture owns the database, the
// prompter and the dialog. Each test first calls open() with a code mode, which decides the form
// of a picked code, and then execute() with its script. A script ends by confirming or cancelling,
// so the modal call can return. The printers put strings and lists into failure messages as text.
// They sit in Qt's namespace, where GoogleTest finds them by argument-dependent lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// Members are destroyed in reverse order of declaration, so the dialog goes first, while the
// database connection and the prompter it was given still exist.
class TFrmgetdataMutiTest : public ::testing::Test
{
protected:
    // Builds a fresh dialog and loads its goods list. The mode changes what a pick yields: for
    // product A1, mode 0 gives "A1" and mode 1 gives "A1-2", while mode 2 gives the barcode, such
    // as "4710010" for A10.
    void open(int codeMode)
    {
        m_dialog = std::make_unique<dialogs::TFrmgetdataMuti>(m_prompter);
        m_dialog->setResultSource(&m_dialog->DS_PRODUCT());
        m_dialog->setTableName(QStringLiteral("PRODUCT"));
        m_dialog->setSearchSuffix(QStringLiteral(" and FLAG = '商品' ORDER BY PROD_ID"));
        m_dialog->setBaseCondition(QStringLiteral("where FLAG = '商品' ORDER BY PROD_ID"));
        m_dialog->setCodeMode(codeMode);
        m_dialog->setConnection(&m_db.browsing());
        // Comes last because the table, the condition and the connection set above have to be in
        // place when the list is opened.
        m_dialog->lookup().openProductList();
    }

    // Returns the dialog's own answer: true after F3, false after Esc. The dialog object outlives
    // the call, so its picks can still be read afterwards and it can be shown again.
    bool execute(const std::function<void()> &script)
    {
        return runModal(
            *m_dialog, [this] { return m_dialog->execute(); }, script);
    }

    // Uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot stand in
    // a function that has a result. A failed lookup is reported with the object name.
    template <typename T> T *child(const char *name) const
    {
        T *w = m_dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Reads the texts from the list widget itself, so the tests can check the screen separately
    // from pickedCodes().
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < m_dialog->pickedList()->count(); ++i)
            items.append(m_dialog->pickedList()->item(i)->text());
        return items;
    }

    QString count() const { return child<QLabel>("Label3")->text(); }

    // Mouse events go to the viewport, since that is the widget which receives them in an item
    // view and visualRect() answers in its coordinates. The plain click comes first, as it does
    // with a real mouse.
    void doubleClickRow(int row)
    {
        platform::DBGrid *grid = m_dialog->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    LookupDatabase m_db;
    platform::ScriptedPrompter m_prompter;
    std::unique_ptr<dialogs::TFrmgetdataMuti> m_dialog;
};

} // namespace

TEST_F(TFrmgetdataMutiTest, DoubleClickAndRepeatedEnterPickAndF3Confirms)
{
    open(0);
    const bool confirmed = execute([this] {
        EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("資料查詢擷取(覆選)"));
        EXPECT_EQ(m_dialog->size(), QSize(830, 499));
        platform::DBGrid *grid = m_dialog->grid();
        // The goods come in text order, so A10 stands before A2. The row numbers used in these
        // tests rest on this order.
        EXPECT_EQ(LookupDatabase::column(*grid->dataSet(), QStringLiteral("PROD_ID")),
                  QStringList({QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A2"),
                               QStringLiteral("B1")}));
        EXPECT_EQ(grid->gridModel()->columnCount(), 50);
        EXPECT_EQ(grid->gridModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("國際條碼"));
        EXPECT_EQ(grid->gridModel()->headerData(49, Qt::Horizontal).toString(), QStringLiteral("異動人員"));
        EXPECT_EQ(count(), QStringLiteral("0"));

        doubleClickRow(0);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("A1")});
        EXPECT_EQ(count(), QStringLiteral("1"));
        grid->setFocus();
        // Enter picks the current row and then moves down, while the double-click left the row
        // where it was. So the first Enter picks A1 a second time and moves to A10, and the second
        // picks A10 and moves to A2, which is record 3. Duplicates are kept, hence a count of 3.
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(listed(), QStringList({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("A10")}));
        EXPECT_EQ(count(), QStringLiteral("3"));
        EXPECT_EQ(grid->dataSet()->recNo(), 3);
        QTest::keyClick(grid, Qt::Key_F3);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(m_dialog->pickedCodes(),
              QStringList({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("A10")}));
    // The single code is that of the row current when F3 was pressed, here A2, which was never
    // picked. It is independent of the picked list.
    EXPECT_EQ(m_dialog->pickedCode(), QStringLiteral("A2"));
}

TEST_F(TFrmgetdataMutiTest, DeleteInTheListAndTheClearButton)
{
    open(1);
    const bool confirmed = execute([this] {
        platform::DBGrid *grid = m_dialog->grid();
        grid->setFocus();
        // Sends the keypad's Enter, where the test above sends Return; both pick and move on.
        // Three presses take the first three rows, A1, A10 and A2.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(grid, Qt::Key_Enter);
        EXPECT_EQ(listed(),
                  QStringList({QStringLiteral("A1-2"), QStringLiteral("A10-2"), QStringLiteral("A2-2")}));
        QListWidget *list = m_dialog->pickedList();
        list->setFocus();
        list->setCurrentRow(1);
        // Keys other than Delete must leave the list alone, so the size is still 3 after these
        // two.
        QTest::keyClick(list, Qt::Key_Backspace);
        QTest::keyClick(list, Qt::Key_X);
        EXPECT_EQ(listed().size(), 3);
        // Removes the current entry, row 1, which is "A10-2". The codes, the list and the counter
        // must change together, and the current row becomes 0.
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(listed(), QStringList({QStringLiteral("A1-2"), QStringLiteral("A2-2")}));
        EXPECT_EQ(m_dialog->pickedCodes(), listed());
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(count(), QStringLiteral("2"));

        auto *clear = child<QAbstractButton>("fcImageBtn1");
        EXPECT_EQ(clear->toolTip(), QStringLiteral("重新選取"));
        clear->click();
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_TRUE(m_dialog->pickedCodes().isEmpty());
        EXPECT_EQ(count(), QStringLiteral("0"));
        // The key goes to the list rather than the grid, so this also shows that Esc cancels from
        // there.
        QTest::keyClick(list, Qt::Key_Escape);
    });
    EXPECT_FALSE(confirmed);
}

TEST_F(TFrmgetdataMutiTest, F3WithTheBarcodeModeYieldsTheCurrentRowsBarcode)
{
    open(2);
    const bool confirmed = execute([this] {
        // The search edit moves to the first code beginning with what is typed, case ignored.
        auto *edit = child<dialogs::TSearchEdit>("SearchEdit1");
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("a2"));
        EXPECT_EQ(m_dialog->grid()->dataSet()->fieldByName(QStringLiteral("PROD_ID"))->asString(),
                  QStringLiteral("A2"));
        QTest::keyClick(edit, Qt::Key_F3);
    });
    EXPECT_TRUE(confirmed);
    // Nothing was picked, yet the dialog confirms: F3 takes the barcode of the current row, A2,
    // without adding it to the picked codes.
    EXPECT_TRUE(m_dialog->pickedCodes().isEmpty());
    EXPECT_EQ(m_dialog->pickedCode(), QStringLiteral("4710002"));

    // Double-clicking in the barcode mode picks the barcode; Esc cancels.
    EXPECT_FALSE(execute([this] {
        // The same dialog is shown a second time. Row 1 is A10, and the list holds its barcode
        // alone because the first showing picked nothing.
        doubleClickRow(1);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("4710010")});
        QTest::keyClick(m_dialog->grid(), Qt::Key_Escape);
    }));
}

TEST_F(TFrmgetdataMutiTest, EnterInTheSearchTextSearchesWithinTheGoods)
{
    open(0);
    execute([this] {
        // Chooses the first search field and the second match kind, which finds codes beginning
        // with the text: "A1" matches A1 and A10 but not A2 or B1.
        child<QComboBox>("ComboBox1")->setCurrentIndex(0);
        child<QRadioButton>("RadioGroup1_1")->click();
        QLineEdit *text = child<QLineEdit>("Edit1");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("A1"));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(LookupDatabase::column(*m_dialog->grid()->dataSet(), QStringLiteral("PROD_ID")),
                  QStringList({QStringLiteral("A1"), QStringLiteral("A10")}));
        // The search edit follows the grid's source to the result.
        EXPECT_EQ(child<dialogs::TSearchEdit>("SearchEdit1")->text(), QStringLiteral("A1"));
        child<QAbstractButton>("BitBtn2")->click();
    });
}

namespace {

// The section of a grid column, in viewport coordinates, lies wholly within the viewport.
::testing::AssertionResult onScreen(const platform::DBGrid &grid, int column)
{
    // Positions already include horizontal scrolling, so a column scrolled off to the left has a
    // negative start. A section starting at 700 and 200 wide ends at 900 and fails in a viewport
    // of 800, whereas one ending exactly at the viewport's width passes.
    const QHeaderView *header = grid.horizontalHeader();
    const int left = header->sectionViewportPosition(column);
    const int right = left + header->sectionSize(column);
    const int viewport = grid.viewport()->width();
    if (header->isSectionHidden(column) || left < 0 || right > viewport)
        return ::testing::AssertionFailure() << "column " << column << " spans " << left << ".." << right
                                             << " in a viewport " << viewport << " wide";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(TFrmgetdataMutiTest, TheNameColumnIsOnScreenWhenTheDialogOpensAndAfterASearch)
{
    open(0);
    execute([this] {
        platform::DBGrid *grid = m_dialog->grid();
        // The size is checked first because which columns fit depends on it.
        EXPECT_EQ(m_dialog->size(), QSize(830, 499));
        ASSERT_EQ(grid->gridModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("商品名稱"));
        ASSERT_GT(grid->dataSet()->recordCount(), 0);
        // The codes before it stay on screen too, and the columns after it are reached by scrolling.
        for (int column = 0; column <= 3; ++column)
            EXPECT_TRUE(onScreen(*grid, column));
        // The last column must start out of view; otherwise scrolling to it further down would
        // prove nothing.
        EXPECT_FALSE(onScreen(*grid, 49));
        // A list long enough to scroll takes a vertical scroll bar from the rows' width.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Lets the grid lay itself out with the scroll bar before the positions are read again.
        QApplication::processEvents();
        EXPECT_TRUE(onScreen(*grid, 3));
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid->scrollTo(grid->model()->index(0, 49));
        EXPECT_TRUE(onScreen(*grid, 49));
        // Scrolls back to the first column, so that the checks after the search start from the
        // same position as those at the opening.
        grid->scrollTo(grid->model()->index(0, 0));

        // A search result keeps the widths.
        child<QComboBox>("ComboBox1")->setCurrentIndex(0);
        child<QRadioButton>("RadioGroup1_1")->click();
        QLineEdit *text = child<QLineEdit>("Edit1");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("A"));
        QTest::keyClick(text, Qt::Key_Return);
        ASSERT_GT(grid->dataSet()->recordCount(), 0);
        // Confirms that column 3 is still the product name, so the loop below measures the same
        // columns as before the search.
        EXPECT_EQ(grid->gridModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("商品名稱"));
        for (int column = 0; column <= 3; ++column)
            EXPECT_TRUE(onScreen(*grid, column));
        child<QAbstractButton>("BitBtn2")->click();
    });
}

// A long goods list on screen: Ctrl+End in the grid goes to the last product, read from the end
// of the list, not after every product before it.
TEST_F(TFrmgetdataMutiTest, CtrlEndInALongGoodsListReadsOnlyItsEnd)
{
    static constexpr int goods = 3000;
    {
        // The rows go in through a separate attachment and are committed before open() runs its
        // query, so the dialog's list includes them.
        data::Attachment db = data::Attachment::open(testsupport::embeddedParams(m_db.databasePath()));
        data::Transaction t(db);
        data::Statement insert(t, QStringLiteral("INSERT INTO PRODUCT (PROD_ID, FLAG) VALUES (:ID, '商品')"));
        for (int n = 1; n <= goods; ++n) {
            // Padding to five digits makes text order agree with number order: 1 becomes G00001
            // and 3000 becomes G03000. As "G" sorts after "A" and "B", G03000 is the last product
            // of the list.
            insert.bind(QStringLiteral("ID"), QStringLiteral("G%1").arg(n, 5, 10, QLatin1Char('0')));
            insert.execute(t);
        }
        t.commit();
        db.detach();
    }
    open(0);
    execute([this] {
        platform::DBGrid *grid = m_dialog->grid();
        platform::ClientDataSet *list = grid->dataSet();
        // The count covers the whole result, 3000 new goods plus the 4 already there, although not
        // all rows have been fetched yet.
        ASSERT_EQ(list->recordCount(), goods + 4);
        EXPECT_FALSE(list->allRowsFetched());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(list->fieldByName(QStringLiteral("PROD_ID"))->asString(), QStringLiteral("G03000"));
        // The record number is the true position, 3004, while fewer than 3000 rows have been read.
        // Reaching the end by fetching every row before it would break both checks below.
        EXPECT_EQ(list->recNo(), goods + 4);
        EXPECT_LT(list->fetchedRecordCount(), goods);
        EXPECT_FALSE(list->allRowsFetched());
        QTest::keyClick(grid, Qt::Key_Return); // picks the last product
        EXPECT_EQ(listed(), QStringList{QStringLiteral("G03000")});
        child<QAbstractButton>("BitBtn2")->click();
    });
}
