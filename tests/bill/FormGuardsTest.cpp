// The guards and whole-bill commands through the bill form's logic on the demo: the toolbar's
// "修改F7" and "刪除F6" pass the right gate and then the guards (a paid bill, a closing made while
// the form is open, a deletion), the jump to a bill and its fallback to the browsed month, the
// new-bill date guard sending the focus back to the picker, and the copy only while browsing.
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "bill/BillCommands.h"
#include "bill/ChangeGuards.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Button = baseform::BaseDataFormLogic::Button;
using bill::BillCommands;
using bill::ChangeGuards;
using billtest::DbProbe;

namespace {

class FormGuardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        data::AttachParams params;
        params.database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        m_db = std::make_unique<DbProbe>(params);
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->FormShow();
        m_prompter.clear();
    }

    platform::ClientDataSet &header() { return m_form->dataSets().CDS_Instorage; }
    QString field(const char *name) { return header().fieldByName(QLatin1String(name))->asString(); }
    void select(const QString &billId)
    {
        ASSERT_TRUE(header().locate(QStringLiteral("MASTERBILLID"), billId)) << billId.toStdString();
        m_form->viewState().setMaskEdit1Text(field("BILL_DATE"));
    }
    int stored(const QString &billId)
    {
        return m_db
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"),
                     {{QStringLiteral("B"), billId}})
            .toInt();
    }

    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
    platform::ScriptedPrompter m_prompter;
    settings::BillSettings m_settings;
    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

TEST_F(FormGuardsTest, ToolbarEditAndDeleteRunTheGuards)
{
    // A bill of a cost-closed day (the demo's cost closing is 2026/09/30): refused before anything else.
    select(QStringLiteral("202609010001"));
    EXPECT_FALSE(m_form->click(Button::Edit));
    EXPECT_FALSE(m_form->click(Button::Delete));
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{ChangeGuards::editCostClosedMessage(), ChangeGuards::deleteCostClosedMessage()}));

    // A paid bill with its payment: no edit, and no deletion after the question.
    m_prompter.clear();
    select(QStringLiteral("202610010001"));
    EXPECT_FALSE(m_form->click(Button::Edit));
    EXPECT_EQ(m_prompter.texts(), QStringList{ChangeGuards::editPaidMessage()});
    EXPECT_EQ(header().state(), platform::DataSetState::Browse);
    m_prompter.clear();
    m_prompter.queueConfirm(true);
    EXPECT_FALSE(m_form->click(Button::Delete));
    EXPECT_EQ(m_prompter.texts(),
              (QStringList{ChangeGuards::deleteQuestion(), ChangeGuards::deletePaidMessage()}));
    EXPECT_EQ(stored(QStringLiteral("202610010001")), 1);

    // A closing made by another program while the form is open.
    select(QStringLiteral("202610170001"));
    EXPECT_TRUE(m_form->click(Button::Edit));
    ASSERT_TRUE(m_form->click(Button::Cancel));
    m_db->exec(QStringLiteral("CREATE TABLE BKDEP20261101 (X INTEGER)"));
    m_prompter.clear();
    select(QStringLiteral("202610170001"));
    EXPECT_FALSE(m_form->click(Button::Edit));
    EXPECT_EQ(m_prompter.texts(), QStringList{ChangeGuards::editClosedMessage()});

    // An open bill after the closing is deleted from the database and the list.
    m_prompter.clear();
    select(QStringLiteral("202611260001"));
    const int rows = header().recordCount();
    m_prompter.queueConfirm(true);
    EXPECT_TRUE(m_form->click(Button::Delete));
    EXPECT_EQ(stored(QStringLiteral("202611260001")), 0);
    EXPECT_EQ(header().recordCount(), rows - 1);
    EXPECT_NE(field("MASTERBILLID"), QStringLiteral("202611260001"));
}

TEST_F(FormGuardsTest, JumpShowsTheBillOrTheBrowsedMonth)
{
    m_db->exec(
        QStringLiteral("UPDATE INSTORAGEBK_MASTER SET BILL_KIND = 'X' WHERE MASTERBILLID = '202610170001'"));
    m_prompter.queueInput(QStringLiteral("202610170001"));
    m_form->SpeedButton3Click();
    ASSERT_EQ(header().recordCount(), 1);
    EXPECT_EQ(field("MASTERBILLID"), QStringLiteral("202610170001"));

    m_settings.period = QStringLiteral("2026/10");
    m_prompter.queueInput(QString()); // cancelled: the empty text is searched
    m_form->SpeedButton3Click();
    EXPECT_EQ(m_prompter.last(), BillCommands::billNotFoundMessage());
    EXPECT_EQ(m_form->viewState().periodText(), QStringLiteral("2026/10"));
    ASSERT_GT(header().recordCount(), 1);
    for (header().first(); !header().eof(); header().next())
        EXPECT_TRUE(field("BILL_DATE").startsWith(QStringLiteral("2026/10")))
            << field("MASTERBILLID").toStdString();
}

TEST_F(FormGuardsTest, PickerDateBeforeTheNewBillClosingSendsTheFocusBack)
{
    QSignalSpy focus(m_form.get(), &billform::DrovemarleFormLogic::focusRequested);
    ASSERT_TRUE(m_form->click(Button::New)) << m_prompter.texts().join(u'|').toStdString();
    focus.clear();
    m_prompter.clear();
    EXPECT_THROW(m_form->bsSkinDBDateEdit1Exit(QDate(2026, 8, 31)), platform::Abort);
    EXPECT_EQ(m_prompter.texts(), QStringList{ChangeGuards::editClosedMessage()});
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus.first().first().toString(), QStringLiteral("bsSkinDBDateEdit1"));
    EXPECT_NO_THROW(m_form->bsSkinDBDateEdit1Exit(QDate(2026, 9, 1)));

    // The copy works only from a browsed bill.
    m_form->bsSkinButton2Click();
    EXPECT_EQ(field("MASTERBILLID"), QStringLiteral("WAIT"));
    EXPECT_EQ(m_form->dataSets().CDS_InstorageSub.recordCount(), 0);
}

TEST_F(FormGuardsTest, CopiedBillPostsUnderANewNumberWithTheHeaderRulesInstalled)
{
    const QString source = QStringLiteral("202611260001");
    select(source);
    const int lines = m_form->dataSets().CDS_InstorageSub.recordCount();
    ASSERT_GT(lines, 0);
    const QString provider = field("PROVIDER_ID");
    m_form->bsSkinButton2Click();
    ASSERT_EQ(header().state(), platform::DataSetState::Insert)
        << m_prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(field("MASTERBILLID"), QStringLiteral("WAIT"));
    EXPECT_EQ(field("PROVIDER_ID"), provider);
    EXPECT_FALSE(m_form->viewState().billCopyEnabled());
    m_form->viewState().setMaskEdit1Text(field("BILL_DATE"));
    m_prompter.clear();
    ASSERT_TRUE(m_form->click(Button::Save)) << m_prompter.texts().join(u'|').toStdString();
    const QString copy = field("MASTERBILLID");
    EXPECT_NE(copy, source);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :B"),
                           {{QStringLiteral("B"), copy}})
                  .toInt(),
              lines);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :B"),
                           {{QStringLiteral("B"), source}})
                  .toInt(),
              lines);
}

} // namespace
