// Search texts a clerk may type into the bill-number search ("單號搜尋"): quotes, percent signs,
// semicolons, SQL words, texts longer than any bill number and characters Big5 cannot hold. The
// text only ever travels as a bound parameter: it finds the bill whose number it is, or none ("單據
//資料不存在..!" and the period's bills again), and changes nothing in the database. (The lookup dialogs'
// searches have their own such table in the
// dialogs' tests.)
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "bill/BillCommands.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(BadSearchTest, HostileBillNumbersFindNothingAndChangeNothing)
{
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::build({hostDir, false});
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    billtest::DbProbe db(params);
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER");
    const int bills = db.scalar(countSql).toInt();
    const QString someBill =
        db.scalar(QStringLiteral("SELECT FIRST 1 MASTERBILLID FROM INSTORAGEBK_MASTER ORDER BY MASTERBILLID"))
            .toString();
    ASSERT_FALSE(someBill.isEmpty());

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(hostDir, prompter, settings);
    form.FormShow();
    platform::ClientDataSet &header = form.dataSets().CDS_Instorage;

    const QStringList hostile = {
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("' OR 1=1 --"),
        QStringLiteral("%"),
        someBill.left(6) + QStringLiteral("%"),
        QStringLiteral("'; DELETE FROM INSTORAGEBK_MASTER; --"),
        QStringLiteral("\"; DROP TABLE INSTORAGEBK_SUB; --"),
        QStringLiteral("SELECT * FROM PROVIDER"),
        QString(300, QLatin1Char('9')),
        QStringLiteral("单号们"),
    };
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.left(40).toStdString());
        prompter.clear();
        prompter.queueInput(text);
        EXPECT_NO_THROW(form.SpeedButton3Click());
        // The number asked for, then the warning.
        ASSERT_EQ(prompter.messages().size(), 2) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(prompter.messages().front().kind, platform::ScriptedPrompter::Kind::Input);
        EXPECT_EQ(prompter.last(), bill::BillCommands::billNotFoundMessage());
        EXPECT_TRUE(header.isActive()) << "the period's bills are listed again";
        EXPECT_GT(header.recordCount(), 0);
        EXPECT_EQ(db.scalar(countSql).toInt(), bills);
    }

    // The bill's own number, typed, still finds it.
    prompter.clear();
    prompter.queueInput(someBill);
    form.SpeedButton3Click();
    EXPECT_EQ(header.recordCount(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), someBill);
}

// The same kind of texts typed as a line's product code: no product is found ("商品代號輸入錯誤..!"),
// the line gets no product, and nothing changes in the database.
TEST(BadSearchTest, HostileProductCodesFindNoProduct)
{
    using Button = baseform::BaseDataFormLogic::Button;
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::build({hostDir, false});
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    billtest::DbProbe db(params);
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM PRODUCT");
    const int products = db.scalar(countSql).toInt();

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(hostDir, prompter, settings);
    form.FormShow();
    ASSERT_TRUE(form.click(Button::New)) << prompter.texts().join(u'|').toStdString();
    platform::ClientDataSet &header = form.dataSets().CDS_Instorage;
    platform::ClientDataSet &lines = form.dataSets().CDS_InstorageSub;
    header.fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
    lines.append();
    for (const QString &code :
         {QStringLiteral("x' OR '1'='1"), QStringLiteral("%"), QStringLiteral("1001%"),
          QStringLiteral("'; DELETE FROM PRODUCT; --"), QStringLiteral("\"; DROP TABLE PRODUCT"),
          QStringLiteral("SELECT PROD_ID FROM PRODUCT"), QString(40, QLatin1Char('9'))}) {
        SCOPED_TRACE(code.toStdString());
        prompter.clear();
        lines.fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(code);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("商品代號輸入錯誤..!")});
        EXPECT_TRUE(lines.fieldByName(QStringLiteral("PROD_ID"))->isNull());
        EXPECT_EQ(db.scalar(countSql).toInt(), products);
    }
}

} // namespace
