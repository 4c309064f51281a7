// Numbers are read whole where the bill form shows them: the largest ordinary values, in the
// format the form gives their fields, fit the line grid's columns (fixed widths and the field's
// default width) and the footer's amount boxes, measured in the font each widget really draws
// with, inside the cell's and the box's margins. The button beside the last-input-column box says
// what it is for.
#include "DemoBuilder.h"
#include "FormOverDemo.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FormMetricsWidgetsTest : public billformtest::FormOverDemo
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        ASSERT_NO_FATAL_FAILURE(showForm(&m_prompter, Showing::Exposed));
        // The smallest the form gets: its client area as it opens.
        m_form->resize(m_form->minimumSize());
        QApplication::processEvents();
    }

    platform::ScriptedPrompter m_prompter;
};

struct Shown
{
    const char *field;
    double value;
};

// The width a cell leaves for its text: the grid line, then the item's text margin on each side.
int cellTextWidth(const platform::DBGrid &grid, int column)
{
    const int textMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.columnWidth(column) - (grid.showGrid() ? 1 : 0) - 2 * textMargin;
}

// The width a line edit shows text in without scrolling it: inside its frame and text margins,
// less its two-pixel inner margin on each side and a pixel for the cursor.
int boxTextWidth(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                               .marginsRemoved(edit.textMargins());
    return contents.width() - 2 * 2 - 1;
}

TEST_F(FormMetricsWidgetsTest, LargestPricesQuantitiesAndAmountsFitTheirGridColumns)
{
    const QList<Shown> cases = {
        {"V_QTY", 9999},    {"B_PRICE", 9999.99},      {"V_PRICE", 9999.99}, {"V_GIVE_QTY", 9999},
        {"AMT", 9999999.0}, {"SALE_PRICE", 9999999.0}, {"DISCOUNT", -99.99},
    };
    const QFontMetrics metrics(m_grid->font());
    for (const Shown &c : cases) {
        int column = -1;
        for (int i = 0; i < m_grid->columnCount(); ++i)
            if (m_grid->columnField(i) && m_grid->columnField(i)->fieldName() == QLatin1String(c.field))
                column = i;
        ASSERT_GE(column, 0) << c.field;
        const QString text = m_grid->columnField(column)->displayTextOf(c.value);
        EXPECT_LE(metrics.horizontalAdvance(text), cellTextWidth(*m_grid, column))
            << c.field << " \"" << text.toStdString() << "\" in a column " << m_grid->columnWidth(column)
            << " pixels wide, font " << m_grid->font().family().toStdString();
    }
}

TEST_F(FormMetricsWidgetsTest, LargestTotalsFitTheFooterBoxes)
{
    const QList<std::pair<const char *, Shown>> cases = {
        {"bsSkinDBEdit5", {"TOTAL_AMT", 9999999}},       {"bsSkinDBEdit10", {"TOTAL_TAX", 9999999}},
        {"bsSkinDBEdit16", {"TFREE_AMT", 9999999}},      {"bsSkinDBEdit11", {"TOTAL_MONEY", 9999999}},
        {"bsSkinDBEdit3", {"TOTAL_DISCOUNT", -9999999}}, {"bsSkinDBEdit15", {"TOTAL_DISCOUNT2", -9999999}},
        {"bsSkinDBEdit12", {"SURPLUS", -9999999}},       {"bsSkinDBEdit13", {"IDISCOUNT", 100}},
    };
    for (const auto &[box, c] : cases) {
        const auto *edit = m_form->findChild<QLineEdit *>(QString::fromLatin1(box));
        ASSERT_NE(edit, nullptr) << box;
        const QString text =
            sets().CDS_Instorage.fieldByName(QString::fromLatin1(c.field))->displayTextOf(c.value);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), boxTextWidth(*edit))
            << box << " (" << c.field << ") \"" << text.toStdString() << "\" in a box " << edit->width()
            << " pixels wide";
    }
}

TEST_F(FormMetricsWidgetsTest, LongestBillNumbersAndDatesFitTheHeaderBoxes)
{
    // A thirteen-digit number (the day's 10000th bill), a number with a four-character store
    // code, and the dates as the boxes show them.
    const QList<std::pair<const char *, QString>> cases = {
        {"bsSkinDBEdit1", QStringLiteral("2026121810000")},
        {"bsSkinDBEdit1", QStringLiteral("261218TP010001")},
        {"MaskEdit1", QStringLiteral("2026/12/18")},
        {"bsSkinDBDateEdit2", QStringLiteral("2026/12/18")},
    };
    for (const auto &[box, text] : cases) {
        const auto *edit = m_form->findChild<QLineEdit *>(QString::fromLatin1(box));
        if (!edit) {
            // A date edit draws its text in the line edit inside it.
            const auto *owner = m_form->findChild<QWidget *>(QString::fromLatin1(box));
            ASSERT_NE(owner, nullptr) << box;
            edit = owner->findChild<QLineEdit *>();
        }
        ASSERT_NE(edit, nullptr) << box;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), boxTextWidth(*edit))
            << box << " \"" << text.toStdString() << "\" in a box " << edit->width() << " pixels wide";
    }
}

TEST_F(FormMetricsWidgetsTest, LastInputColumnMarkSaysWhatItIsFor)
{
    const auto *mark = m_form->findChild<QToolButton *>(QStringLiteral("SpeedButton6"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->toolTip(), QStringLiteral("終止輸入欄"));
    EXPECT_FALSE(mark->text().isEmpty()) << "a word, not a glyph";
    EXPECT_EQ(mark->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

} // namespace
