// The return checks' question before a save, through the bill form's logic on the demo with a
// product of two on hand: without RETURN_CONFIRM in Bill.ini a bill returning five is saved as
// before, without a question; with it, the save asks once, listing the line, No keeps the bill
// in insert state unnumbered and unwritten, Yes saves it. The close step writes the key back.
#include "CountingBusyCursor.h"
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "billform/DrovemarleFormLogic.h"
#include "lines/ReturnLimits.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "platform/ini/IniFile.h"
#include "records/BillDataSets.h"
#include "settings/BillIni.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <gtest/gtest.h>

using Button = baseform::BaseDataFormLogic::Button;

namespace {

// Checks how RETURN_CONFIRM changes the save of a bill that returns more than is on hand. Each
// ConfirmCase pairs a setting with whether a question is expected and with the value left after
// closing. The fixture builds the demo and adds the product, writeSetting prepares Bill.ini before
// a form is built, and the form then enters and saves a bill while the scripted prompter supplies
// the answers. A second test keeps the setting on and stays within the limit, so that the question
// depends on the quantity as well as on the key.
struct ConfirmCase
{
    const char *name;
    const char *setting; // RETURN_CONFIRM as Bill.ini holds it; nullptr: absent
    bool asks;
    const char *written; // what the close step leaves in Bill.ini
};

class ReturnConfirmSaveTest : public ::testing::Test
{
protected:
    // The first test also calls this at the start of each case, so it must be able to run again:
    // it replaces m_hostDir and m_db and leaves nothing that has to be undone first.
    void SetUp() override
    {
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        suitedb::DemoBuilder::build({m_hostDir, false});
        data::AttachParams params;
        params.database = QDir(m_hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
        m_db = std::make_unique<billtest::DbProbe>(params);
        // NOW_QTY of 2 is the limit the tests work against. The INSTORAGE_SUB row gives supplier
        // F001 a quantity of 100, well above the five returned, and the expected messages name the
        // quantity on hand alone.
        m_db->exec({QStringLiteral("INSERT INTO PRODUCT (PROD_ID, PROD_NAME, UNITNAME, IN_PACK, STD_COST, "
                                   "AVG_COST, NOW_QTY, STOCK_QTY, PROVIDER_ID, U_DIS) VALUES ('RT0001', "
                                   "'退貨測試品', '個', '個', 10, 10, 2, 'Y', 'F001', 100)"),
                    QStringLiteral("INSERT INTO INSTORAGE_SUB (PROVIDER_ID, PROD_ID, TEMPPRODID, QTY, "
                                   "GIVE_QTY, STD_COST) VALUES ('F001', 'RT0001', 'RT0001', 100, 0, 10)")});
    }
    void writeSetting(const char *value)
    {
        // Returns before the file is touched, so the key is really absent and not present with an
        // empty value.
        if (!value)
            return;
        platform::IniFile ini(QDir(m_hostDir).filePath(settings::BillIni::fileName()));
        ini.writeString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("RETURN_CONFIRM"),
                        QString::fromLatin1(value));
        ini.save();
    }
    int storedBills()
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER")).toInt();
    }

    QString m_hostDir;
    std::unique_ptr<billtest::DbProbe> m_db;
};

TEST_F(ReturnConfirmSaveTest, TheSettingTurnsTheMarksIntoOneQuestionBeforeTheSave)
{
    const ConfirmCase cases[] = {
        {"absent", nullptr, false, "0"},
        {"off", "0", false, "0"},
        {"on", "1", true, "1"},
    };
    for (const ConfirmCase &c : cases) {
        // The framework has already run SetUp once before the test body. Running it again gives
        // each case its own demo and host directory; otherwise the key written by the previous
        // case's close step and its stored bill would carry over.
        SetUp();
        writeSetting(c.setting);
        platform::ScriptedPrompter prompter;
        settings::BillSettings settings;
        auto form = std::make_unique<billform::DrovemarleFormLogic>(m_hostDir, prompter, settings);
        form->FormShow();
        billtest::CountingBusyCursor cursor;
        form->billSaving().setBusyCursor(cursor);
        // No transfer program is placed in this host directory and no recording starter is set, so
        // the accounting link is kept out of the save.
        form->viewState().setAccLinkChecked(false);
        platform::ClientDataSet &header = form->dataSets().CDS_Instorage;
        platform::ClientDataSet &lines = form->dataSets().CDS_InstorageSub;
        auto set = [](platform::ClientDataSet &d, const char *f, const QVariant &v) {
            d.fieldByName(QString::fromLatin1(f))->setValue(v);
        };
        ASSERT_TRUE(form->click(Button::New)) << c.name;
        set(header, "PROVIDER_ID", QStringLiteral("F001"));
        set(header, "STOCK_ID", QStringLiteral("W01"));
        set(header, "PRICE_FLAG", QStringLiteral("0"));
        set(header, "TAX_KIND", QStringLiteral("0"));
        form->viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
        lines.append();
        set(lines, "TEMPPRODID", QStringLiteral("RT0001"));
        set(lines, "V_QTY", 5.0);
        lines.post();
        ASSERT_EQ(prompter.texts(), QStringList()) << c.name << ": the entry shows no box";
        // The shortage is the returned quantity less the quantity on hand, 5 - 2 = 3. The text
        // appears once the line is posted, whatever the setting, because the setting governs just
        // the question at the save.
        EXPECT_EQ(form->viewState().returnCheckText(), QStringLiteral("商品 RT0001 現有數量 2,退貨 5,不足 3"))
            << c.name;
        // The mark is looked up by product and warehouse together, and W01 is the STOCK_ID entered
        // in the header.
        EXPECT_TRUE(form->viewState().quantityOverLimit(QStringLiteral("RT0001"), QStringLiteral("W01")))
            << c.name;
        // The later checks compare with this count, so bills already in the demo do not matter.
        const int before = storedBills();
        // The question wraps the same text the form shows, with the line's sequence number in
        // front, between a heading and the closing question.
        const QString question =
            QStringLiteral("下列明細超過可退數量:\n序 1 商品 RT0001 現有數量 2,退貨 5,不足 3\n"
                           "確定存檔?");

        if (c.asks) {
            // The answer is queued before the click, because the question comes up while click()
            // is still running.
            prompter.queueConfirm(false);
            EXPECT_FALSE(form->click(Button::Save)) << c.name;
            EXPECT_EQ(prompter.texts(), QStringList{question}) << c.name;
            EXPECT_EQ(header.state(), platform::DataSetState::Insert) << c.name << ": No keeps the bill";
            // WAIT is what the number field holds until a number is given, so finding it here
            // shows that the refusal came before the numbering.
            EXPECT_EQ(header.fieldByName(QStringLiteral("MASTERBILLID"))->asString(), QStringLiteral("WAIT"))
                << c.name << ": no number is taken";
            EXPECT_EQ(lines.recordCount(), 1) << c.name;
            EXPECT_EQ(storedBills(), before) << c.name;
            // The second click must ask afresh: with the list emptied, one question is expected
            // after it and not two.
            prompter.clear();
            prompter.queueConfirm(true);
        }
        // This click serves all the cases: it is the first save where nothing is asked, and the
        // second, answered Yes, where the question was refused before.
        EXPECT_TRUE(form->click(Button::Save)) << c.name;
        EXPECT_EQ(prompter.texts(), c.asks ? QStringList{question} : QStringList()) << c.name;
        EXPECT_EQ(header.state(), platform::DataSetState::Browse) << c.name;
        // One more bill than at the start also holds for the case that was refused first, so the
        // two clicks together stored a single bill.
        EXPECT_EQ(storedBills(), before + 1) << c.name;
        EXPECT_TRUE(form->viewState().quantityOverLimit(QStringLiteral("RT0001"), QStringLiteral("W01")))
            << c.name << ": the saved bill still shows its mark";

        // The key is written back on closing, so the file is read after this call, through a new
        // IniFile. The absent case ends with "0": closing writes the key even when it was not
        // there.
        form->FormClose();
        EXPECT_EQ(platform::IniFile(QDir(m_hostDir).filePath(settings::BillIni::fileName()))
                      .readString(QStringLiteral("FormDrovemarleBk"), QStringLiteral("RETURN_CONFIRM")),
                  QString::fromLatin1(c.written))
            << c.name;
    }
}

TEST_F(ReturnConfirmSaveTest, ABillWithinTheLimitsIsSavedWithoutAQuestion)
{
    // The question is switched on, so its absence below comes from the quantity and not from the
    // setting.
    writeSetting("1");
    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(m_hostDir, prompter, settings);
    form.FormShow();
    billtest::CountingBusyCursor cursor;
    form.billSaving().setBusyCursor(cursor);
    form.viewState().setAccLinkChecked(false);
    platform::ClientDataSet &header = form.dataSets().CDS_Instorage;
    platform::ClientDataSet &lines = form.dataSets().CDS_InstorageSub;
    ASSERT_TRUE(form.click(Button::New));
    header.fieldByName(QStringLiteral("PROVIDER_ID"))->setAsString(QStringLiteral("F001"));
    header.fieldByName(QStringLiteral("TAX_KIND"))->setAsString(QStringLiteral("0"));
    form.viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
    lines.append();
    lines.fieldByName(QStringLiteral("TEMPPRODID"))->setAsString(QStringLiteral("RT0001"));
    // Exactly the quantity on hand: 2 of 2 is still within the limit, while 3 would be short by 1.
    lines.fieldByName(QStringLiteral("V_QTY"))->setAsFloat(2);
    lines.post();
    EXPECT_TRUE(form.click(Button::Save));
    // No answer was queued and the list was never cleared, so this covers the entry of the line as
    // well as the save.
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(header.state(), platform::DataSetState::Browse);
}

} // namespace
