// A display format or label set on a field while controls already show it reaches them at once:
// the edit shows the new text, the grid's cells and title are read again, and what the user is
// typing stays as typed.
#include "WidgetTestSupport.h"
#include "platform/dbwidgets/DBEdit.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"

#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

class DisplayFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openHeaders(ds);
        amount = window.add(new DBEdit(&source, "AMT"));
        note = window.add(new DBEdit(&source, "NOTE"));
        grid = window.add(new DBGrid(&source));
        ASSERT_TRUE(window.showActive());
        amtColumn = 6;
        ASSERT_EQ(grid->columnField(amtColumn), ds.fieldByName("AMT"));
    }
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    ClientDataSet ds{"CDS_Instorage"};
    DataSource source{&ds};
    TestWindow window;
    DBEdit *amount = nullptr;
    DBEdit *note = nullptr;
    DBGrid *grid = nullptr;
    int amtColumn = -1;
};

TEST_F(DisplayFormatTest, FormatSetAfterTheDataIsShownReachesTheControlsAtOnce)
{
    ASSERT_EQ(amount->text(), "1,234.50");
    QSignalSpy cells(grid->model(), &QAbstractItemModel::dataChanged);
    int dataChanges = 0;
    source.setOnDataChange([&dataChanges](DataSource &, Field *) { ++dataChanges; });

    ds.fieldByName("AMT")->setDisplayFormat("#,#0.000");
    EXPECT_EQ(amount->text(), "1,234.500");
    EXPECT_EQ(cell(0, amtColumn), "1,234.500");
    ASSERT_EQ(cells.count(), 1) << "the grid paints the column again";
    const auto topLeft = cells[0][0].value<QModelIndex>();
    const auto bottomRight = cells[0][1].value<QModelIndex>();
    EXPECT_EQ(topLeft.row(), 0);
    EXPECT_EQ(bottomRight.row(), 2) << "every row, not only the current one";
    EXPECT_LE(topLeft.column(), amtColumn);
    EXPECT_GE(bottomRight.column(), amtColumn);
    EXPECT_EQ(dataChanges, 0) << "no data changed: the form's data-change work does not run";

    // The format is the same again: nothing to tell.
    ds.fieldByName("AMT")->setDisplayFormat("#,#0.000");
    EXPECT_EQ(cells.count(), 1);
    // Another row shows the format too, as does no format at all.
    ds.next();
    EXPECT_EQ(amount->text(), "20.000");
    ds.fieldByName("AMT")->setDisplayFormat(QString());
    EXPECT_EQ(amount->text(), "20");

    // What the user is typing stays as typed, and shows the format once written.
    TestWindow::focus(amount);
    amount->selectAll();
    typeKeys("345");
    ds.fieldByName("AMT")->setDisplayFormat("#,#0.0");
    EXPECT_EQ(amount->text(), "345");
    window.leave();
    EXPECT_DOUBLE_EQ(ds.fieldByName("AMT")->asFloat(), 345);
    EXPECT_EQ(amount->text(), "345.0");
}

TEST_F(DisplayFormatTest, LabelSetAfterTheGridIsShownRetitlesItsColumn)
{
    QSignalSpy titles(grid->model(), &QAbstractItemModel::headerDataChanged);
    ds.fieldByName("AMT")->setDisplayLabel(QString::fromUtf8("金額"));
    EXPECT_EQ(grid->model()->headerData(amtColumn, Qt::Horizontal).toString(), QString::fromUtf8("金額"));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].value<Qt::Orientation>(), Qt::Horizontal);
    EXPECT_LE(titles[0][1].toInt(), amtColumn);
    EXPECT_GE(titles[0][2].toInt(), amtColumn);
}

} // namespace
