// The return checks in the bill form's widgets over the demo: a posted line returning more than
// its product has on hand gets its quantity cell tinted and the status line's panel says which
// limit and by how much, without a message box; a line within the limits shows neither; another
// bill's lines show nothing. The Xvfb test asks the save's question in the form's own box.
#include "DemoBuilder.h"
#include "FormOverDemo.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/Attachment.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbwidgets/DBGrid.h"
#include "platform/dbwidgets/DBGridModel.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReturnChecksWidgetsTest : public billformtest::FormOverDemo
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        data::AttachParams params;
        params.database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        data::Attachment db = data::Attachment::open(params);
        // RT0001: two on hand; RT0002: plenty.
        for (const auto &[code, onHand] : {std::pair{"RT0001", 2}, {"RT0002", 100}}) {
            db.executeImmediate(
                QStringLiteral(
                    "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, IN_PACK, STD_COST, AVG_COST, "
                    "NOW_QTY, STOCK_QTY, PROVIDER_ID, U_DIS) VALUES ('%1', '退貨測試品', '個', '個', "
                    "10, 10, %2, 'Y', 'F001', 100)")
                    .arg(QString::fromLatin1(code))
                    .arg(onHand));
            db.executeImmediate(QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, "
                                               "QTY, GIVE_QTY) VALUES ('F001', '%1', '%1', 100, 0)")
                                    .arg(QString::fromLatin1(code)));
        }
        db.detach();
        ASSERT_NO_FATAL_FAILURE(showForm(&m_prompter, Showing::Exposed));
    }
    QVariant background(int row, const char *fieldName) const
    {
        return m_grid->model()->index(row, column(fieldName)).data(Qt::BackgroundRole);
    }
    void postLine(const char *code, double qty)
    {
        platform::ClientDataSet &lines = sets().CDS_InstorageSub;
        lines.append();
        lines.fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(QString::fromLatin1(code));
        lines.fieldByName(QStringLiteral("V_QTY"))->setAsFloat(qty);
        lines.post();
        QApplication::processEvents();
    }

    platform::ScriptedPrompter m_prompter;
};

TEST_F(ReturnChecksWidgetsTest, ALineBeyondTheStockTintsItsQuantityCellAndTheStatusLineSaysBy)
{
    auto *panel = m_form->findChild<QLabel *>(QStringLiteral("ReturnCheckPanel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->text(), QString());
    platform::ClientDataSet &header = sets().CDS_Instorage;
    header.insert();
    for (const auto &[name, value] : {std::pair{"MASTERBILLID", "WAIT"},
                                      {"PROVIDER_ID", "F001"},
                                      {"BILL_DATE", "2026/09/01"},
                                      {"PRICE_FLAG", "0"},
                                      {"STOCK_ID", "W01"},
                                      {"TAX_KIND", "0"}})
        header.fieldByName(QString::fromLatin1(name))->setAsString(QString::fromLatin1(value));

    postLine("RT0002", 1);
    EXPECT_EQ(panel->text(), QString());
    EXPECT_FALSE(background(0, "V_QTY").isValid());

    postLine("RT0001", 5);
    EXPECT_EQ(m_prompter.texts(), QStringList()) << "no box at entry";
    EXPECT_EQ(panel->text(), QStringLiteral("商品 RT0001 現有數量 2,退貨 5,不足 3"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(background(1, "V_QTY").value<QBrush>().color(), TFormDrovemarle::returnCheckTint());
    EXPECT_FALSE(background(1, "TEMPPRODID").isValid()) << "only the quantity cell";
    EXPECT_FALSE(background(0, "V_QTY").isValid()) << "a line within the limits";
    EXPECT_EQ(m_form->statusPanel()->text(), QStringLiteral("資料新增狀態...")) << "the state text stays";

    // The tint is painted: the cell's pixels carry it (the cursor on the other line, so that the
    // selection does not paint over it).
    sets().CDS_InstorageSub.first();
    QApplication::processEvents();
    const QRect cell = m_grid->visualRect(m_grid->model()->index(1, column("V_QTY")));
    const QImage image = m_grid->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.center().y()), TFormDrovemarle::returnCheckTint());

    header.cancel();
    QApplication::processEvents();
    EXPECT_EQ(panel->text(), QString()) << "another bill's lines";
}

} // namespace
