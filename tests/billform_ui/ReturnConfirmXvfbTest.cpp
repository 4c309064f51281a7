// The return checks' question before a save, with RETURN_CONFIRM on, in the bill form shown in a
// real window on the test command's display with the form's own message boxes: entering a line
// beyond the stock brings up no box; "儲存F8" asks once listing the line, "否" keeps the bill in
// insert state and unwritten, and "是" to the same question stores it.
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "billform/DrovemarleFormLogic.h"
#include "billform/ui/TFormDrovemarle.h"
#include "data/Attachment.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/HostDirectory.h"
#include "platform/ini/IniFile.h"
#include "records/BillDataSets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every message box that comes up while it lives is recorded and answered with the next answer
// ("是" or "否"), its only button when the answers are used up.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    QStringList answers;
    QStringList texts;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts.append(box->text());
        const QString wanted = answers.isEmpty() ? QString() : answers.takeFirst();
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons)
            if (b->text() == wanted) {
                b->click();
                return;
            }
        if (!buttons.isEmpty())
            buttons.first()->click();
    }
    QTimer m_timer;
};

int storedBills(const data::AttachParams &params)
{
    data::Attachment db = data::Attachment::open(params);
    int count = 0;
    {
        data::Transaction t(db);
        data::Statement s(t, QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER"));
        s.open(t);
        if (s.next())
            count = int(s.integer(s.columns().front().name));
        s.close();
    }
    db.detach();
    return count;
}

TEST(ReturnConfirmXvfbTest, TheSaveAsksInARealBoxNoKeepsTheBillYesStoresIt)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "needs the display";
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("demo"));
    suitedb::DemoBuilder::build({hostDir, false});
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    {
        data::Attachment db = data::Attachment::open(params);
        db.executeImmediate(QStringLiteral(
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, IN_PACK, STD_COST, AVG_COST, NOW_QTY, "
            "STOCK_QTY, PROVIDER_ID, U_DIS) VALUES ('RT0001', '退貨測試品', '個', '個', 10, 10, 2, 'Y', "
            "'F001', 100)"));
        db.executeImmediate(
            QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, QTY, "
                           "GIVE_QTY) VALUES ('F001', 'RT0001', 'RT0001', 100, 0)"));
        db.detach();
    }
    {
        platform::IniFile ini(QDir(hostDir).filePath(QStringLiteral("Bill.ini")));
        ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("RETURN_CONFIRM"),
                        QStringLiteral("1"));
        ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("acc_check"), QStringLiteral("0"));
        ini.save();
    }
    platform::HostDirectory::setOverride(hostDir);

    QPointer<TFormDrovemarle> form = new TFormDrovemarle(); // with the form's own message boxes
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ASSERT_EQ(form->showStepError(), QString());
    billform::DrovemarleFormLogic &logic = form->formLogic();
    platform::ClientDataSet &header = logic.dataSets().CDS_Instorage;
    platform::ClientDataSet &lines = logic.dataSets().CDS_InstorageSub;
    auto *save = form->findChild<QToolButton *>(QStringLiteral("dbSBtnSave"));
    auto *newBill = form->findChild<QToolButton *>(QStringLiteral("dbSBtnNew1"));
    ASSERT_TRUE(save && newBill);

    BoxAnswerer boxes;
    QTest::mouseClick(newBill, Qt::LeftButton);
    ASSERT_EQ(header.state(), platform::DataSetState::Insert) << boxes.texts.join(u'|').toStdString();
    header.fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
    header.fieldByName(QStringLiteral("TAX_KIND"))->setAsString(QStringLiteral("0"));
    logic.viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
    logic.viewState().setAccLinkChecked(false);
    lines.append();
    lines.fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(QStringLiteral("RT0001"));
    lines.fieldByName(QStringLiteral("V_QTY"))->setAsFloat(5);
    lines.post();
    QTest::qWait(100); // a box the entry brought up would be answered and recorded by now
    EXPECT_EQ(boxes.texts, QStringList());
    const int before = storedBills(params);

    const QString question =
        QStringLiteral("下列明細超過可退數量:\n序 1 商品 RT0001 現有數量 2,退貨 5,不足 3\n確定存檔?");
    boxes.answers = {QStringLiteral("否")};
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{question});
    EXPECT_EQ(header.state(), platform::DataSetState::Insert);
    EXPECT_EQ(header.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), QStringLiteral("WAIT"));
    EXPECT_EQ(storedBills(params), before);

    boxes.texts.clear();
    boxes.answers = {QStringLiteral("是")};
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{question});
    EXPECT_EQ(header.state(), platform::DataSetState::Browse);
    EXPECT_EQ(storedBills(params), before + 1);

    delete form.data();
    QApplication::processEvents();
    platform::HostDirectory::setOverride(QString());
}

} // namespace
