// The server going away while the bill form is open on it, and coming back: the command that meets
// the outage ends with the database's message and the bill being entered stays in the form with
// everything typed; once the server runs again the next commands work without reopening the form,
// and the bill is saved whole.
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "FirebirdServer.h"
#include "RecordingProgramStarter.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "billform/DrovemarleFormLogic.h"
#include "data/FbError.h"
#include "data/Schema.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using Button = baseform::BaseDataFormLogic::Button;
using billtest::DbProbe;

namespace {

class FormOutageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.start();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        m_file = QDir(m_hostDir).filePath(QStringLiteral("store.fdb"));
        // Made through the server, so that its user owns the tables; the demo rows go in through
        // an embedded attachment once the server has let go of the file.
        data::Schema::create(m_server.params(m_file));
        suitedb::DemoBuilder::fillDemoData(m_file);
        suitedb::DemoBuilder::writeSettingsFiles(m_hostDir);
        DbProbe::writeConnection(m_hostDir, m_server.params(m_file));
        m_form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, m_prompter, m_settings);
        m_form->FormShow();
        m_form->billSaving().setProgramStarter(m_starter);
    }

    platform::ClientDataSet &header() { return m_form->dataSets().CDS_Instorage; }
    platform::ClientDataSet &lines() { return m_form->dataSets().CDS_InstorageSub; }
    static void set(platform::ClientDataSet &d, const char *f, const QVariant &v)
    {
        d.fieldByName(QString::fromLatin1(f))->setValue(v);
    }
    static QVariant get(platform::ClientDataSet &d, const char *f)
    {
        return d.fieldByName(QString::fromLatin1(f))->value();
    }
    // A new bill with a supplier, a note and one resolved line of quantity 3.
    void enterBill()
    {
        ASSERT_TRUE(m_form->click(Button::New)) << m_prompter.texts().join(u'|').toStdString();
        set(header(), "PROVIDER_ID", QStringLiteral("F001"));
        set(header(), "STOCK_ID", QStringLiteral("W01"));
        set(header(), "TAX_KIND", QStringLiteral("0"));
        set(header(), "NOTE", QStringLiteral("typed before the outage"));
        m_form->viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
        lines().append();
        set(lines(), "TEMPPRODID", QStringLiteral("10010101"));
        set(lines(), "V_QTY", 3.0);
        lines().post();
        ASSERT_EQ(lines().recordCount(), 1);
    }
    // What the clerk typed is all still in the form.
    void expectBillKept(int lineCount)
    {
        EXPECT_EQ(header().state(), platform::DataSetState::Insert);
        EXPECT_EQ(get(header(), "PROVIDER_ID").toString(), QStringLiteral("F001"));
        EXPECT_EQ(get(header(), "NOTE").toString(), QStringLiteral("typed before the outage"));
        EXPECT_EQ(m_form->viewState().maskEdit1Text(), QStringLiteral("2026/05/10"));
        EXPECT_EQ(lines().recordCount(), lineCount);
        lines().first();
        EXPECT_EQ(get(lines(), "PROD_ID").toString(), QStringLiteral("10010101"));
        EXPECT_EQ(get(lines(), "V_QTY").toDouble(), 3.0);
    }
    int storedBills()
    {
        DbProbe db(m_server.params(m_file));
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER WHERE NOTE = :N"),
                    {{QStringLiteral("N"), QStringLiteral("typed before the outage")}})
            .toInt();
    }

    testsupport::FirebirdServer m_server;
    QString m_hostDir;
    QString m_file;
    platform::ScriptedPrompter m_prompter;
    settings::BillSettings m_settings;
    billtest::RecordingProgramStarter m_starter;
    std::unique_ptr<billform::DrovemarleFormLogic> m_form;
};

TEST_F(FormOutageTest, AProductCodeTypedDuringTheOutageFailsAndWorksOnceTheServerIsBack)
{
    enterBill();
    m_server.stop();

    // The new line's warehouse check is the first read to meet the outage.
    try {
        lines().append();
        set(lines(), "TEMPPRODID", QStringLiteral("10010102"));
        ADD_FAILURE() << "the new line did not meet the outage";
    } catch (const data::FbError &e) {
        EXPECT_FALSE(e.message().isEmpty()) << "the database's own message is shown";
    }
    if (lines().state() == platform::DataSetState::Insert)
        lines().cancel();
    expectBillKept(1);

    m_server.restart();
    // The same code typed again: the lookup runs on the browsing connection, attached afresh.
    lines().append();
    set(lines(), "TEMPPRODID", QStringLiteral("10010102"));
    EXPECT_EQ(get(lines(), "PROD_ID").toString(), QStringLiteral("10010102"));
    set(lines(), "V_QTY", 2.0);
    lines().post();
    m_prompter.clear();
    ASSERT_TRUE(m_form->click(Button::Save)) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(storedBills(), 1);
}

TEST_F(FormOutageTest, ASaveDuringTheOutageKeepsTheBillAndTheNextSaveWritesIt)
{
    enterBill();
    m_server.stop();

    m_prompter.clear();
    // Numbering meets the outage first: the post ends with the database's message and the bill
    // stays in insert state.
    try {
        m_form->click(Button::Save);
        ADD_FAILURE() << "the save did not meet the outage; messages: "
                      << m_prompter.texts().join(u'|').toStdString();
    } catch (const data::FbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    expectBillKept(1);

    m_server.restart();
    m_prompter.clear();
    ASSERT_TRUE(m_form->click(Button::Save)) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(header().state(), platform::DataSetState::Browse);
    EXPECT_EQ(storedBills(), 1);
    DbProbe db(m_server.params(m_file));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :M"),
                        {{QStringLiteral("M"), get(header(), "MASTERBILLID")}}),
              QVariant(1));
}

TEST_F(FormOutageTest, BrowsingAfterTheOutageReadsAgainWithoutReopeningTheForm)
{
    m_server.stop();
    EXPECT_THROW(m_form->thisMonthClick(), std::exception);
    m_server.restart();
    m_prompter.clear();
    EXPECT_NO_THROW(m_form->thisMonthClick()) << m_prompter.texts().join(u'|').toStdString();
    EXPECT_NO_THROW(m_form->priorYearClick());
    EXPECT_TRUE(header().isActive());
}

} // namespace
