// DBLookupCombo: the drop-down grid shows the chosen columns of the lookup data set with their
// titles and widths, picking a row assigns its code at once, beforeDropDown comes first.
#include "platform/dbwidgets/DBLookupCombo.h"

#include "WidgetTestSupport.h"
#include "platform/core/Abort.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"

#include <QHeaderView>
#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

// Exercises a combo box that is bound to one data set and picks its codes from a second one. Each
// test starts with ds open on a row whose PROVIDER_ID is P1 and with providers still closed, so
// nothing drops down until openProviders() has run. From there control goes from the popup to its
// grid, and a click or Enter in the grid passes through the field's validation into ds and back
// into the box's text. Record numbers count from 1 and grid rows from 0, so record 3 is row 2.
class DBLookupComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        combo = window.add(new DBLookupCombo(&source, "PROVIDER_ID"));
        combo->setObjectName("wwDBLookupCombo1");
        combo->setLookupDataSet(&providers);
        combo->setLookupColumns({{"PROVIDER_ID", 10, QString::fromUtf8("廠商代號")},
                                 {"PROVIDER_NAME", 50, QString::fromUtf8("廠商名稱")}});
        // A failed assertion in SetUp keeps the test body from running, and the focus and key
        // checks need an active window.
        ASSERT_TRUE(window.showActive());
        TestWindow::focus(combo);
    }

    // CLOSE_ACCDATE stands first but is not a lookup column, so grid column 0 has to be the data
    // set's second field; showing fields by position would fail the tests.
    void openProviders()
    {
        providers.open(
            std::make_unique<MemoryResult>(QList<QueryColumn>{{"CLOSE_ACCDATE", FieldType::String, 2},
                                                              {"PROVIDER_ID", FieldType::String, 10},
                                                              {"PROVIDER_NAME", FieldType::String, 50}},
                                           QList<QVariantList>{{"25", "P1", QString::fromUtf8("甲商行")},
                                                               {"31", "P2", QString::fromUtf8("乙公司")},
                                                               {"", "P3", QString::fromUtf8("丙企業")}}));
    }

    // Returns null when nothing dropped down. dropDownGrid() is null again once the list closes,
    // so the tests call this anew for each opening instead of keeping the old pointer.
    DBGrid *dropDown()
    {
        combo->showPopup();
        return combo->dropDownGrid();
    }

    // visualRect() answers in viewport coordinates, so the click must go to the viewport and not
    // to the grid. Column 1 holds the name, yet the pick still has to yield the code.
    void clickRow(DBGrid *grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    ClientDataSet providers{"CDS_Provider"};
    TestWindow window;
    DBLookupCombo *combo = nullptr;
};

TEST_F(DBLookupComboTest, TheDropDownShowsTheChosenColumnsWithTitlesAndWidths)
{
    openProviders();
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("廠商代號"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("廠商名稱"));
    EXPECT_EQ(grid->columnField(0), providers.fieldByName("PROVIDER_ID"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QString::fromUtf8("乙公司"));
    // Column widths are set in characters, so the bounds are too: column 0 asks for 10 and must
    // come out at 10 or more but under 20 average characters.
    const int character = combo->fontMetrics().averageCharWidth();
    EXPECT_GE(grid->columnWidth(0), 10 * character);
    EXPECT_LT(grid->columnWidth(0), 20 * character);
    EXPECT_GE(grid->columnWidth(1), 50 * character);
    EXPECT_GE(grid->window()->width(), grid->columnWidth(0) + grid->columnWidth(1));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(providers.recNo(), 1) << "the drop-down stands on the code in the box";
}

TEST_F(DBLookupComboTest, TheDropDownStandsOnTheCodeInTheBox)
{
    openProviders();
    // Record 3 of ds holds P3, which is the third provider, so the list must open on record 3,
    // grid row 2.
    ds.setRecNo(3);
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(providers.recNo(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    combo->hidePopup();

    // A code being typed finds the first row it starts.
    TestWindow::focus(combo);
    // With the old code selected, the typed letter replaces it and the box holds just "p". That
    // matches P1 without regard to case, so the list moves from record 3 back to 1.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "p");
    grid = dropDown();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(providers.recNo(), 1);
}

TEST_F(DBLookupComboTest, PickingARowAssignsItsCodeAtOnce)
{
    openProviders();
    QSignalSpy edited(combo, &DBLookupCombo::edited);
    int ruled = 0;
    // Counts the runs of the field's rule: one pick must assign the field exactly once, and the
    // data set then stays in Edit because a pick does not post.
    ds.fieldByName("PROVIDER_ID")->setOnValidate([&](Field &) { ++ruled; });
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    clickRow(grid, 1);
    EXPECT_EQ(combo->dropDownGrid(), nullptr) << "the drop-down closes";
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), "P2");
    EXPECT_EQ(ruled, 1);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(combo->currentText(), "P2");
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), combo);
}

TEST_F(DBLookupComboTest, EnterPicksTheCurrentRowAndEscClosesWithoutPicking)
{
    openProviders();
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(combo->dropDownGrid(), nullptr);
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    grid = dropDown();
    ASSERT_NE(grid, nullptr);
    // The first two presses go from row 0 to row 2. The third has no row left to go to and must
    // not append one, so Enter picks P3.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 3) << "the lookup list takes no new row";
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), "P3");
}

TEST_F(DBLookupComboTest, BeforeDropDownMayOpenTheListAndAClosedListDropsNothing)
{
    EXPECT_EQ(dropDown(), nullptr);
    // The popup must emit this signal before it looks at the lookup data set, or the list opened
    // here would come too late for the same showPopup() call.
    QObject::connect(combo, &DBLookupCombo::beforeDropDown, [this] {
        if (!providers.isActive())
            openProviders();
    });
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

TEST_F(DBLookupComboTest, APickTheFieldRuleRefusesLeavesTheOldCode)
{
    ShownMessages boxes(window);
    openProviders();
    // The rule refuses P3 when row 2 is clicked. Both the field and the box must still show P1,
    // and Abort must bring up no message.
    ds.fieldByName("PROVIDER_ID")->setOnValidate([](Field &) { throw Abort(); });
    DBGrid *grid = dropDown();
    ASSERT_NE(grid, nullptr);
    clickRow(grid, 2);
    EXPECT_EQ(ds.fieldByName("PROVIDER_ID")->asString(), "P1");
    EXPECT_EQ(combo->currentText(), "P1");
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(DBLookupComboTest, ADoubleClickInTheBoxIsReported)
{
    QSignalSpy doubleClicked(combo, &DBLookupCombo::doubleClicked);
    // The mouse event goes to the inner line edit, so the combo has to pass it on as its own
    // signal.
    QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(doubleClicked.count(), 1);
}

} // namespace
