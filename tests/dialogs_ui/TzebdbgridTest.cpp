// The zebra grid's painting, read back from the screen image: with four rows on screen the second
// and fourth are striped (the current row is not highlighted), nothing is striped with zebra off,
// and after a scroll the stripes stay with the screen rows.
#include "dialogs/ui/Tzebdbgrid.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryResult.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TzebdbgridTest : public ::testing::Test
{
protected:
    void fill(int rows)
    {
        auto result = std::make_unique<platform::MemoryResult>(
            QList<platform::QueryColumn>{{QStringLiteral("CODE"), platform::FieldType::String, 10}});
        for (int i = 0; i < rows; ++i)
            result->addRow({QStringLiteral("R%1").arg(i)});
        m_rows.open(std::move(result));
        m_grid.setDataSource(&m_source);
        m_grid.setZebraColor(kStripe);
        m_grid.setZebraFontColor(Qt::black);
        m_grid.resize(200, m_grid.horizontalHeader()->height() + 4 * m_grid.rowHeight(0) +
                               2 * m_grid.frameWidth());
        m_grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    // The colour at the top-left corner of a cell, clear of its text.
    QColor cellColour(int row)
    {
        const QImage image = m_grid.viewport()->grab().toImage();
        const QRect cell = m_grid.visualRect(m_grid.model()->index(row, 0));
        return image.pixelColor(cell.topLeft() + QPoint(2, 2));
    }

    static constexpr QColor kStripe = QColor(255, 255, 128);
    platform::ClientDataSet m_rows;
    platform::DataSource m_source{&m_rows};
    dialogs::Tzebdbgrid m_grid;
};

} // namespace

TEST_F(TzebdbgridTest, FourRowsOnScreenStripeTheSecondAndFourth)
{
    EXPECT_FALSE(m_grid.zebra());
    EXPECT_EQ(m_grid.zebraColor(), QColor(0, 255, 255));
    fill(4);
    m_grid.setZebra(true);
    ASSERT_EQ(m_grid.rowAt(0), 0);
    const QColor base = m_grid.palette().color(QPalette::Base);
    ASSERT_NE(base, kStripe);
    EXPECT_EQ(cellColour(0), base); // the current row, not highlighted
    EXPECT_EQ(cellColour(1), kStripe);
    EXPECT_EQ(cellColour(2), base);
    EXPECT_EQ(cellColour(3), kStripe);

    m_grid.setZebra(false);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(cellColour(row), kStripe) << row;
}

TEST_F(TzebdbgridTest, StripesStayWithTheScreenRowsAfterAScroll)
{
    fill(10);
    m_grid.setZebra(true);
    m_grid.verticalScrollBar()->setValue(1);
    QApplication::processEvents();
    ASSERT_EQ(m_grid.rowAt(0), 1);
    EXPECT_EQ(m_grid.screenRowOf(1), 0);
    EXPECT_EQ(cellColour(1), m_grid.palette().color(QPalette::Base));
    EXPECT_EQ(cellColour(2), kStripe);
    EXPECT_EQ(cellColour(4), kStripe);
}
