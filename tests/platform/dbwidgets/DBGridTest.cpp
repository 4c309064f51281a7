// DBGrid over a line data set: columns, the current row in step with the data set, editing with
// its refusals, Tab/Enter/Down/Up movement (Down on the last row appends), read-only columns,
// title clicks, the ellipsis button and hints.
#include "platform/dbwidgets/DBGrid.h"

#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dbwidgets/DBGridModel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>

using namespace platform;
using namespace platform::test;

namespace {

// Drives a grid over three product lines through keys, mouse and direct cursor moves. The
// enumerators are column positions and must keep the order of the column list given to the grid in
// the fixture. Typing opens a cell editor and puts the data set into Edit; the cell is written
// when the editor is left or the record posted, and moving to another row posts the record. The
// tests therefore check the cursor, the editor, the field and the data set's state together, and
// how a refusal at any of these steps holds the cursor where it was.
enum Column { ProductCode, ProductName, Quantity, Unit, Remark, Missing };

class DBGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // KEYINTIME gets no grid column, so grid columns and data set fields do not share
        // positions. The null remark in the second row covers an empty cell.
        ds.open(std::make_unique<MemoryResult>(
            QList<QueryColumn>{{"KEYINTIME", FieldType::String, 20},
                               {"TEMPPRODID", FieldType::String, 20},
                               {"PROD_NAME", FieldType::String, 40},
                               {"V_QTY", FieldType::Float, 0},
                               {"V_UNIT", FieldType::String, 10},
                               {"REMARK", FieldType::String, 50}},
            QList<QVariantList>{{"k1", "A100", QString::fromUtf8("蘋果"), 1.0, "PCS", "r1"},
                                {"k2", "B200", QString::fromUtf8("香蕉"), 2.0, "BOX", QVariant()},
                                {"k3", "C300", "Cherry", 3.0, "PCS", "r3"}}));
        // This label serves as the title of the Remark column, whose own title is left empty
        // below.
        ds.fieldByName("REMARK")->setDisplayLabel(QString::fromUtf8("備註"));
        grid = window.add(new DBGrid(&source));
        grid->setObjectName("bsSkinDBGrid1");
        // Each entry gives the field, title, width, read-only flag and ellipsis button flag. Empty
        // title and zero width mean that the field supplies them; the last entry names a field the
        // data set lacks.
        grid->setColumns({{"TEMPPRODID", QString::fromUtf8("商品編號"), 122, false, true},
                          {"PROD_NAME", QString::fromUtf8("商品名稱"), 228, true, false},
                          {"V_QTY", QString::fromUtf8("數量"), 46, false, false},
                          {"V_UNIT", QString::fromUtf8("單位"), 43, true, true},
                          {"REMARK", "", 0, false, false},
                          {"NOT_THERE", "gone", 30, false, false}});
        // In Fatal mode a broken model signal or index aborts the run at once instead of failing
        // one check.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Tests click cells at their place on screen, so the columns need room: the first four
        // alone take 122 + 228 + 46 + 43 = 439 pixels.
        window.resize(900, 400);
        ASSERT_TRUE(window.showActive());
        TestWindow::focus(grid);
    }

    QAbstractItemModel *model() const { return grid->model(); }
    void go(int row, int column) { grid->setCurrentIndex(model()->index(row, column)); }
    // The point holds the row in x and the column in y, the reverse of screen order.
    QPoint at() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    bool editing() const { return grid->isEditingCell(); }
    Field *f(const char *name) const { return ds.fieldByName(name); }

    ClientDataSet ds{"CDS_InstorageSub"};
    DataSource source{&ds};
    TestWindow window;
    DBGrid *grid = nullptr;
    // Checks the grid's model through every change the tests make.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DBGridTest, ColumnsHaveTheirFieldsTitlesAndWidths)
{
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(model()->headerData(ProductCode, Qt::Horizontal).toString(), QString::fromUtf8("商品編號"));
    EXPECT_EQ(model()->headerData(Remark, Qt::Horizontal).toString(), QString::fromUtf8("備註"))
        << "no title: the field's label";
    EXPECT_EQ(grid->columnWidth(ProductCode), 122);
    EXPECT_EQ(grid->columnWidth(Unit), 43);
    // The field is 50 wide, so the column must have room for at least 50 digits in the grid's
    // font.
    EXPECT_GE(grid->columnWidth(Remark), 50 * grid->fontMetrics().horizontalAdvance('0'))
        << "no width: the field's";
    EXPECT_EQ(grid->columnField(Quantity), f("V_QTY"));
    EXPECT_EQ(cell(0, ProductName), QString::fromUtf8("蘋果"));
    EXPECT_EQ(cell(0, Missing), "");
    // A column without a field stays in the grid with its title and empty cells.
    EXPECT_EQ(grid->columnField(Missing), nullptr);
    EXPECT_EQ(model()->headerData(Missing, Qt::Horizontal).toString(), "gone");
}

TEST_F(DBGridTest, TheCurrentRowFollowsTheDataSetBothWays)
{
    // Records count from 1 and grid rows from 0, so record 3 is row 2.
    ds.setRecNo(3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    const QRect first = grid->visualRect(model()->index(0, Quantity));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(grid->currentColumn(), int(Quantity));
}

TEST_F(DBGridTest, AMoveTheDataSetRefusesPutsTheCursorBack)
{
    ds.setBeforePost([](ClientDataSet &) { throw Abort(); });
    ds.edit();
    // The change matters: moving off a modified record posts it first, and the guard refuses that
    // post, so the move fails as a whole.
    f("REMARK")->setAsString("changed");
    go(2, Remark);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DBGridTest, TypingInACellPutsTheDataSetIntoEditAndLeavingTheCellWritesIt)
{
    go(0, Remark);
    typeKeys("note");
    EXPECT_TRUE(editing());
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(f("REMARK")->asString(), "r1") << "not written while the editor is open";
    // Tab both closes the editor and writes its text.
    press(Qt::Key_Tab);
    EXPECT_EQ(f("REMARK")->asString(), "note");
    EXPECT_FALSE(editing());
}

TEST_F(DBGridTest, ColumnsThatAreReadOnlyRefuseEdits)
{
    // The settings are not undone between cases, so the read-only data set comes last; earlier it
    // would hide what the other cases test.
    const struct
    {
        const char *name;
        int column;
        std::function<void()> setUp;
    } cases[] = {
        {"read-only column", ProductName, [] {}},
        {"read-only column with a button", Unit, [] {}},
        {"read-only field", Quantity, [this] { f("V_QTY")->setReadOnly(true); }},
        {"read-only data set", Remark, [this] { ds.setReadOnly(true); }},
    };
    for (const auto &c : cases) {
        c.setUp();
        go(1, c.column);
        const QString before = cell(1, c.column);
        // Three ways into an editor are tried in turn: a typed character, F2 and a double click.
        typeKeys("9");
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(model()->index(1, c.column)).center());
        EXPECT_FALSE(editing()) << c.name;
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(cell(1, c.column), before) << c.name;
        EXPECT_EQ(at(), QPoint(1, c.column)) << c.name << ": typing does not search the rows";
    }
}

TEST_F(DBGridTest, ARefusedEditOpensNoEditor)
{
    ShownMessages boxes(window);
    ds.setBeforeEdit([](ClientDataSet &) { throw Abort(); });
    go(0, ProductCode);
    // Qt's item views search for a row starting with the typed letter when no editor takes it.
    // Here that would move the cursor to C300.
    typeKeys("C");
    EXPECT_FALSE(editing());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(at(), QPoint(0, ProductCode)) << "C300 is not looked for";
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(DBGridTest, DownOnTheLastRowAppendsARow)
{
    ds.last();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    // The model counts the new row before it is posted: 3 rows become 4.
    EXPECT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 3);

    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(model()->rowCount(), 4) << "an untouched new row gets no second one";
    EXPECT_EQ(grid->currentIndex().row(), 3);

    // Nothing was entered in the new row, so Up cancels it instead of posting an empty record.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(model()->rowCount(), 3) << "Up drops the untouched new row";
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(DBGridTest, DownFromAFilledNewRowStoresItAndAppendsTheNext)
{
    ds.last();
    QTest::keyClick(grid, Qt::Key_Down);
    go(3, ProductCode);
    typeKeys("D400");
    // One key has three effects in order: the editor's text goes to the field, the new row is
    // posted, and another is appended.
    press(Qt::Key_Down);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    // The grid shows one row more than recordCount(), as the row still being inserted is not
    // counted as a record.
    EXPECT_EQ(model()->rowCount(), 5);
    EXPECT_EQ(cell(3, ProductCode), "D400");
    EXPECT_EQ(grid->currentIndex().row(), 4);
}

TEST_F(DBGridTest, DownOnTheLastRowAppendsNothingWhenNoRowMayBeAdded)
{
    // Created outside the loop, so the check at the end covers all the cases.
    ShownMessages boxes(window);
    const struct
    {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"read-only grid", [this] { grid->setReadOnly(true); }},
        {"read-only data set", [this] { ds.setReadOnly(true); }},
        {"guard refuses", [this] { ds.setBeforeInsert([](ClientDataSet &) { throw Abort(); }); }},
    };
    for (const auto &c : cases) {
        c.setUp();
        ds.last();
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(model()->rowCount(), 3) << c.name;
        EXPECT_EQ(ds.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(grid->currentIndex().row(), 2) << c.name;
        // All three settings are reset after each case, whichever was used, so that a case is
        // refused for its own reason alone.
        grid->setReadOnly(false);
        ds.setReadOnly(false);
        ds.setBeforeInsert({});
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(DBGridTest, TabMovesAlongTheRowAndOnToTheNextRow)
{
    // The last column is the one without a field; the cursor stops there as in the others.
    const int last = grid->columnCount() - 1;
    const struct
    {
        const char *name;
        QPoint from;
        Qt::Key key;
        QPoint to;
        int rows;
    } cases[] = {
        {"Tab to the next column", {0, 0}, Qt::Key_Tab, {0, 1}, 3},
        {"Tab from the last column", {0, last}, Qt::Key_Tab, {1, 0}, 3},
        {"Tab from the last cell appends", {2, last}, Qt::Key_Tab, {3, 0}, 4},
        {"Shift+Tab to the previous column", {1, 2}, Qt::Key_Backtab, {1, 1}, 3},
        {"Shift+Tab from the first column", {1, 0}, Qt::Key_Backtab, {0, last}, 3},
        {"Shift+Tab from the first cell stays", {0, 0}, Qt::Key_Backtab, {0, 0}, 3},
    };
    for (const auto &c : cases) {
        go(c.from.x(), c.from.y());
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(at(), c.to) << c.name;
        EXPECT_EQ(model()->rowCount(), c.rows) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), grid) << c.name << ": Tab stays in the grid";
        // Drops the row appended by the third case, so that the cases after it start from 3 rows
        // again.
        ds.cancel();
    }
}

TEST_F(DBGridTest, TabInAnOpenEditorWritesTheCellAndMovesOn)
{
    go(1, Quantity);
    // The typed digit opens the editor and replaces the old value, so the result is 7 and not 27.
    typeKeys("7");
    ASSERT_TRUE(editing());
    press(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(f("V_QTY")->asFloat(), 7);
    EXPECT_EQ(at(), QPoint(1, Unit));
    // Moving within the row writes the cell but does not post the record.
    EXPECT_EQ(ds.state(), DataSetState::Edit);
}

TEST_F(DBGridTest, EnterWritesTheCellAndKeepsTheCursorInIt)
{
    go(1, Quantity);
    typeKeys("8");
    press(Qt::Key_Return);
    // Qt's stock delegates commit on Enter through a queued call, so the outcome is checked only
    // after events have had a chance to run.
    TestWindow::settle();
    EXPECT_DOUBLE_EQ(f("V_QTY")->asFloat(), 8);
    EXPECT_FALSE(editing());
    EXPECT_EQ(at(), QPoint(1, Quantity));
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(DBGridTest, AbortFromAFieldRuleKeepsTheOldValueAndTheCursor)
{
    ShownMessages boxes(window);
    f("V_QTY")->setOnValidate([](Field &) { throw Abort(); });
    go(1, Quantity);
    typeKeys("7");
    // Tab would normally move on to Unit; the refused write has to stop that move as well.
    press(Qt::Key_Tab);
    TestWindow::settle();
    EXPECT_DOUBLE_EQ(f("V_QTY")->asFloat(), 2);
    EXPECT_EQ(cell(1, Quantity), "2");
    EXPECT_EQ(at(), QPoint(1, Quantity));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(DBGridTest, AnotherErrorFromAFieldRuleIsShownOnce)
{
    ShownMessages boxes(window);
    go(1, Quantity);
    // No rule is set here: the error comes from turning "x" into a number for the Float field.
    typeKeys("x");
    // Down would leave the row, so this also checks that a refused cell holds back the move to the
    // next record.
    press(Qt::Key_Down);
    TestWindow::settle();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("'x' is not a valid number")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(cell(1, Quantity), "2");
    EXPECT_EQ(at(), QPoint(1, Quantity)) << "the refused cell keeps the cursor";
}

TEST_F(DBGridTest, ACharacterWithoutABig5FormIsRefusedAsItIsTyped)
{
    ShownMessages boxes(window);
    go(0, Remark);
    typeKeys("ok");
    // The character goes to whatever has the focus, which is the open cell editor and not the
    // grid.
    typeText(QApplication::focusWidget(), QString::fromUtf8("€"));
    TestWindow::settle();
    window.reactivate();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8("「€」"))) << boxes.texts()[0].toStdString();
    // The editor may or may not still be open after the message. In both cases the field must end
    // up with "ok".
    if (editing())
        press(Qt::Key_Return);
    EXPECT_EQ(f("REMARK")->asString(), "ok");
}

TEST_F(DBGridTest, EveryKeyTypedInTheGridOrItsEditorIsReportedOnce)
{
    QStringList keys;
    QObject::connect(grid, &DBGrid::keyPressed,
                     [&](QKeyEvent *event) { keys << QKeySequence(event->key()).toString(); });
    go(1, Quantity);
    typeKeys("45");      // the first opens the editor, the second is typed in it
    press(Qt::Key_Down); // the editor passes it on to the grid
    press(Qt::Key_Return);
    // Down is seen by the editor and then by the grid, yet it must be listed once.
    EXPECT_EQ(keys, (QStringList{"4", "5", "Down", "Return"}));
    // Down has moved the cursor to the next row, so the written cell is read by its position.
    EXPECT_EQ(cell(1, Quantity), "45");
}

TEST_F(DBGridTest, TheCellBeingEditedIsWrittenBeforeAPost)
{
    go(2, Remark);
    typeKeys("late");
    ASSERT_TRUE(editing());
    // No key closes the editor first, so post() has to collect the open cell's text itself.
    ds.post();
    EXPECT_EQ(f("REMARK")->asString(), "late");
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(DBGridTest, ARuleRefusingTheOpenCellStopsThePost)
{
    f("REMARK")->setOnValidate([](Field &) { throw Abort(); });
    go(2, Remark);
    typeKeys("late");
    // The exception reaches the caller of post(), and the record stays in Edit with its old
    // remark.
    EXPECT_THROW(ds.post(), Abort);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(f("REMARK")->asString(), "r3");
}

TEST_F(DBGridTest, EscWithoutAnEditorDropsTheRowsChanges)
{
    go(0, Remark);
    typeKeys("gone");
    // Return writes the cell and closes the editor but leaves the record in Edit. The Esc that
    // follows thus reaches the grid and cancels the whole record, not just an editor.
    press(Qt::Key_Return);
    TestWindow::settle();
    // Makes sure that the value really was in the field; otherwise finding "r1" afterwards would
    // prove nothing.
    ASSERT_EQ(f("REMARK")->asString(), "gone");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(f("REMARK")->asString(), "r1");
}

TEST_F(DBGridTest, TypingIntoAnEmptyGridStartsItsFirstRow)
{
    ds.close();
    // Opened with columns but no rows. KEYINTIME is left out this time, and the grid still finds
    // its fields, as columns are bound by name.
    ds.open(std::make_unique<MemoryResult>(QList<QueryColumn>{{"TEMPPRODID", FieldType::String, 20},
                                                              {"PROD_NAME", FieldType::String, 40},
                                                              {"V_QTY", FieldType::Float, 0},
                                                              {"V_UNIT", FieldType::String, 10},
                                                              {"REMARK", FieldType::String, 50}}));
    ASSERT_EQ(model()->rowCount(), 0);
    // The first key has to insert the row, open the editor and still arrive in it: the field must
    // get "E5", not "5".
    typeKeys("E5");
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(model()->rowCount(), 1);
    ASSERT_TRUE(editing());
    press(Qt::Key_Tab);
    EXPECT_EQ(f("TEMPPRODID")->asString(), "E5");
}

TEST_F(DBGridTest, AClickOnATitleReportsItsColumn)
{
    QSignalSpy clicked(grid, &DBGrid::titleClicked);
    QHeaderView *header = grid->horizontalHeader();
    // The middle of the title: where the section starts in the viewport plus half its width. With
    // the header not scrolled this is 122 + 114 = 236.
    const int x = header->sectionViewportPosition(ProductName) + header->sectionSize(ProductName) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), int(ProductName));
    EXPECT_EQ(ds.indexFieldNames(), "") << "the grid sorts nothing by itself";
}

TEST_F(DBGridTest, TheEllipsisButtonSitsInItsColumnsCurrentCellAndReportsTheColumn)
{
    // The button is looked up once and exists even while hidden; moving the cursor only shows,
    // hides and places it.
    auto *button = grid->findChild<QToolButton *>("ellipsisButton");
    ASSERT_NE(button, nullptr);
    QSignalSpy clicked(grid, &DBGrid::editButtonClicked);
    const struct
    {
        int column;
        // Unit is read-only and still shows its button, so the button depends on its own flag and
        // not on whether the cell can be edited.
        bool shown;
    } cases[] = {{ProductCode, true}, {ProductName, false}, {Unit, true}, {Remark, false}};
    for (const auto &c : cases) {
        go(1, c.column);
        EXPECT_EQ(button->isVisible(), c.shown) << "column " << c.column;
        if (!c.shown)
            continue;
        EXPECT_TRUE(grid->visualRect(model()->index(1, c.column)).contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(clicked.isEmpty());
        // Taking the signal out empties the list again, so the next column with a button has to
        // send one of its own.
        EXPECT_EQ(clicked.takeLast()[0].toInt(), c.column);
    }
    EXPECT_EQ(ds.state(), DataSetState::Browse) << "the button itself edits nothing";
}

TEST_F(DBGridTest, TheHintShowsWhileTheMouseRestsAndGoesWhenCleared)
{
    QSignalSpy moved(grid, &DBGrid::mouseMoved);
    QTest::mouseMove(grid->viewport(), QPoint(20, 20));
    EXPECT_GE(moved.count(), 1);

    auto rest = [this] {
        // The tooltip event is sent directly, which avoids waiting for Qt's hover delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), grid->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(grid->viewport(), &help);
    };
    const QString hint = QString::fromUtf8("現有數量: 5\r分倉數量: 2");
    grid->setHint(hint);
    // Longer than the 2000 ms that the waits below allow, so a hint that goes away has been
    // withdrawn and has not just run out.
    grid->setHintDuration(5000);
    rest();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), hint);
    // Qt lets a withdrawn tip fade for a moment.
    auto gone = [] { return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000); };
    grid->setHint("");
    EXPECT_TRUE(gone()) << "a new text withdraws the hint on show";
    // With an empty hint, resting the mouse again must bring up nothing.
    rest();
    EXPECT_TRUE(gone());
}

} // namespace
