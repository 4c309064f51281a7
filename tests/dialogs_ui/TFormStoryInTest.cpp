// The purchase-history dialog on screen (offscreen) over a real database: its boxes, no query
// before "查詢", the query restricted to the supplier and without the restriction, the column
// titles and widths, and the striped grid.
#include "dialogs/ui/TFormStoryIn.h"

#include "LookupDatabase.h"
#include "dialogs/ui/Tzebdbgrid.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dbwidgets/DBGridModel.h"
#include "platform/desktop/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using dialogstest::LookupDatabase;

// Runs one dialog through a whole session in a single test: its inputs are set before it is shown,
// its controls are found by object name, and its buttons are clicked. Results are read both from
// the dialog's own data set and from the grid that shows it. State carries over from step to step,
// so the order matters: the second query keeps the codes of the first, and only the check box
// differs. The printer lets GoogleTest show a list mismatch as readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

TEST(TFormStoryInTest, QueryRunsOnRequestRestrictedToTheSupplierOrNot)
{
    // Locals are destroyed in reverse order, so the dialog goes before the prompter and the
    // database it was given.
    LookupDatabase db;
    platform::ScriptedPrompter prompter;
    dialogs::TFormStoryIn dialog(prompter);
    dialog.setConnection(&db.browsing());
    dialog.setSupplierCode(QStringLiteral("S1"));
    dialog.setSupplierName(QStringLiteral("供應一"));
    dialog.setProductCode(QStringLiteral("A1"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FormStoryIn"));
    EXPECT_EQ(dialog.size(), QSize(797, 498));
    auto *code = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *product = dialog.findChild<QLineEdit *>(QStringLiteral("Edit3"));
    auto *restricted = dialog.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    // Stops here if a control is missing or has another type, because the checks below dereference
    // all four.
    ASSERT_TRUE(code && name && product && restricted);
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(product->isReadOnly());
    EXPECT_EQ(name->palette().color(QPalette::Base), QColor(182, 207, 190));
    EXPECT_TRUE(restricted->isChecked());
    dialogs::Tzebdbgrid *grid = dialog.grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("zebdbgrid1"));
    EXPECT_TRUE(grid->zebra());
    EXPECT_EQ(grid->zebraColor(), QColor(255, 255, 128));
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(dialog.history().dataSet().isActive()); // nothing runs before "查詢"

    auto *query = dialog.findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"));
    query->click();
    EXPECT_EQ(LookupDatabase::column(dialog.history().dataSet(), QStringLiteral("BILL_DATE")),
              QStringList({QStringLiteral("2026/01/10"), QStringLiteral("2026/02/15"),
                           QStringLiteral("2026/03/05")}));
    EXPECT_EQ(grid->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("日期"));
    EXPECT_EQ(grid->gridModel()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("贈"));
    EXPECT_EQ(grid->columnWidth(3), 200);
    EXPECT_EQ(grid->columnWidth(4), 50);

    // The codes set at the start are still in place, so clearing the box is the only change, and
    // it widens the result from the three rows above to five.
    restricted->setChecked(false);
    query->click();
    EXPECT_EQ(dialog.history().dataSet().recordCount(), 5);
    EXPECT_TRUE(prompter.messages().isEmpty());

    dialog.findChild<QAbstractButton *>(QStringLiteral("SpeedButton2"))->click();
    EXPECT_FALSE(dialog.isVisible());
}
