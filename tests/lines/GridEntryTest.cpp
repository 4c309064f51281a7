// Line entry seen through the bill form's line grid over the demo: a product code typed into the
// code cell and left with Tab fills the line and the header totals follow once the line is stored;
// an unknown code is reported and the cursor comes back to the code cell.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "lines/RoundToInt.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GridEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        platform::HostDirectory::setOverride(m_hostDir);
        m_form = new TFormDrovemarle(m_prompter);
        m_form->show();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        ASSERT_EQ(m_form->showStepError(), QString());
    }
    void TearDown() override
    {
        delete m_form.data();
        QApplication::processEvents();
        platform::HostDirectory::setOverride(QString());
    }
    data::BillDataSets &sets() { return m_form->formLogic().dataSets(); }
    platform::Field *header(const char *name)
    {
        return sets().CDS_Instorage.fieldByName(QString::fromLatin1(name));
    }
    platform::Field *line(const char *name)
    {
        return sets().CDS_InstorageSub.fieldByName(QString::fromLatin1(name));
    }
    // Types text into the grid's current cell, a key at a time to whatever has the focus, then Tab.
    static void typeAndLeave(const QString &text)
    {
        for (QChar ch : text) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }

    QString m_hostDir;
    platform::ScriptedPrompter m_prompter;
    QPointer<TFormDrovemarle> m_form;
};

TEST_F(GridEntryTest, TypedCodeFillsTheLineAndTheTotalsFollow)
{
    // A new bill of the demo's first supplier, whose products it has delivered.
    sets().CDS_Instorage.insert();
    header("MASTERBILLID")->setAsString(QStringLiteral("WAIT"));
    header("PROVIDER_ID")->setAsString(QStringLiteral("F001"));
    header("BILL_DATE")->setAsString(QStringLiteral("2026/09/01"));
    header("PRICE_FLAG")->setAsString(QStringLiteral("0"));
    header("STOCK_ID")->setAsString(QStringLiteral("W01"));
    header("TAX_KIND")->setAsString(QStringLiteral("0"));
    header("IDISCOUNT")->setAsFloat(100);

    platform::DBGrid *grid = m_form->lineGrid();
    int codeColumn = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->columnField(c) && grid->columnField(c)->fieldName() == QLatin1String("TEMPPRODID"))
            codeColumn = c;
    ASSERT_GE(codeColumn, 0);
    grid->setFocus();
    sets().CDS_InstorageSub.append();
    grid->setCurrentColumn(codeColumn);
    QApplication::processEvents();
    typeAndLeave(QStringLiteral("10010101"));
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_EQ(line("PROD_ID")->asString(), QStringLiteral("10010101"));
    EXPECT_FALSE(line("PROD_NAME")->asString().isEmpty());
    EXPECT_EQ(line("V_UNIT")->asString(), QStringLiteral("打")) << "the demo buys it by the dozen";
    EXPECT_GT(line("AMT")->asFloat(), 0);
    const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), codeColumn);
    EXPECT_EQ(grid->model()->data(cell).toString(), QStringLiteral("10010101"));

    sets().CDS_InstorageSub.post();
    const double amt = line("AMT")->asFloat();
    EXPECT_DOUBLE_EQ(header("TOTAL_AMT")->asFloat(), lines::RoundToInt(amt));
    EXPECT_DOUBLE_EQ(header("TOTAL_MONEY")->asFloat(),
                     header("TOTAL_AMT")->asFloat() + header("TOTAL_TAX")->asFloat());
    EXPECT_GT(header("TOTAL_TAX")->asFloat(), 0);

    sets().CDS_InstorageSub.append();
    grid->setCurrentColumn(codeColumn);
    QApplication::processEvents();
    typeAndLeave(QStringLiteral("NOPE"));
    QApplication::processEvents();
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("商品代號輸入錯誤..!")}));
    EXPECT_EQ(grid->currentColumn(), codeColumn) << "the cursor is back on the code cell";
}

} // namespace
