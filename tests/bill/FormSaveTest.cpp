// Saving through the bill form's logic on the demo: "新增F5", a supplier, two typed product codes,
// the typed bill date and "儲存F8" store the bill under its new number, with every line re-posted
// by the line rules (the net cost of a tax-included bill), the unpaid amount of the bill-post step,
// the hourglass around the write and the transfer program started for the new number.
#include "CountingBusyCursor.h"
#include "DbProbe.h"
#include "DemoBuilder.h"
#include "RecordingProgramStarter.h"
#include "TestPaths.h"
#include "bill/BillSaving.h"
#include "billform/DrovemarleFormLogic.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/ScriptedPrompter.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using Button = baseform::BaseDataFormLogic::Button;
using billtest::DbProbe;

namespace {

// Drives one new bill through the form logic and then reads the tables through a separate probe,
// so the checks rest on what was stored as well as on what the datasets show. The demo database
// and the program file must exist before the form is built, and the recording starter and cursor
// must be in place before the save. The header is filled first, then each line is posted, and the
// bill number read back after the save leads to the stored header, the stored lines and the
// recorded program start.
TEST(BillFormSaveTest, ANewBillTypedIntoTheFormIsStoredUnderItsNumber)
{
    const QString hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
    suitedb::DemoBuilder::build({hostDir, false});
    {
        // The transfer program the save starts (recorded, never run).
        QFile program(QDir(hostDir).filePath(QStringLiteral("Tallowick")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        // A newly created file normally has no execute bit, so it is added to the permissions
        // already there. The file can stay empty because the starter below only records.
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }
    data::AttachParams params;
    params.database = QDir(hostDir).filePath(suitedb::DemoBuilder::databaseFileName());
    DbProbe db(params);

    platform::ScriptedPrompter prompter;
    settings::BillSettings settings;
    billform::DrovemarleFormLogic form(hostDir, prompter, settings);
    form.FormShow();
    billtest::RecordingProgramStarter starter;
    billtest::CountingBusyCursor cursor;
    form.billSaving().setProgramStarter(starter);
    form.billSaving().setBusyCursor(cursor);
    // The link has to be on, since the end of the test expects one program start from this save.
    form.viewState().setAccLinkChecked(true);
    // The net cost check below divides by a literal 1.05, which is 1 + TAX_IN. With another rate
    // it would fail for a reason that has nothing to do with saving.
    ASSERT_EQ(settings.TAX_IN, 0.05);

    platform::ClientDataSet &header = form.dataSets().CDS_Instorage;
    platform::ClientDataSet &lines = form.dataSets().CDS_InstorageSub;
    auto set = [](platform::ClientDataSet &d, const char *f, const QVariant &v) {
        d.fieldByName(QString::fromLatin1(f))->setValue(v);
    };
    ASSERT_TRUE(form.click(Button::New)) << prompter.texts().join(u'|').toStdString();
    set(header, "PROVIDER_ID", QStringLiteral("F001"));
    set(header, "STOCK_ID", QStringLiteral("W01"));
    set(header, "PRICE_FLAG", QStringLiteral("0"));
    set(header, "TAX_KIND", QStringLiteral("1")); // tax included: the net cost takes the tax out
    form.viewState().setMaskEdit1Text(QStringLiteral("2026/05/10"));
    // No cost or amount is set here, so the STD_COST, NET_COST and AMT read later are what the
    // program filled in from the code and the quantity.
    for (const auto &[code, qty] : {std::pair{"10010101", 3.0}, {"10010102", 2.0}}) {
        lines.append();
        set(lines, "TEMPPRODID", QString::fromLatin1(code));
        set(lines, "V_QTY", qty);
        lines.post();
    }
    ASSERT_EQ(lines.recordCount(), 2);
    // Drops any box shown while typing, so that the empty list expected after the save speaks of
    // the save alone.
    prompter.clear();
    // Counted before the save, because the demo may already hold bills of that day. The expected
    // number is this count plus one, which relies on the day's numbers having no gap.
    const int before =
        db.scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM INSTORAGEBK_MASTER WHERE MASTERBILLID STARTING WITH '20260510'"))
            .toInt();
    ASSERT_TRUE(form.click(Button::Save)) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    const QString billId = header.fieldByName(QStringLiteral("MASTERBILLID"))->asString();
    // The sequence is padded with zeros to four digits: a count of 0 gives 202605100001, a count
    // of 11 gives 202605100012.
    EXPECT_EQ(billId, QStringLiteral("20260510%1").arg(before + 1, 4, 10, QLatin1Char('0')));
    const QList<QVariantMap> stored =
        db.rows(QStringLiteral(
                    "SELECT MASTERBILLID, BILL_DATE, TOTAL_MONEY, TOTAL_DISCOUNT, SURPLUS, T_FLAG, CHG_USER "
                    "FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :M"),
                {{QStringLiteral("M"), billId}});
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap &h = stored.front();
    EXPECT_EQ(h.value(QStringLiteral("BILL_DATE")), QVariant(QStringLiteral("2026/05/10")));
    EXPECT_EQ(h.value(QStringLiteral("T_FLAG")), QVariant(QStringLiteral("S")));
    EXPECT_EQ(h.value(QStringLiteral("CHG_USER")), QVariant(settings.userid));
    const double money = h.value(QStringLiteral("TOTAL_MONEY")).toDouble();
    // A total of zero would let the SURPLUS and rounding checks pass without proving anything.
    EXPECT_GT(money, 0);
    // SURPLUS is the total less the discount with its sign turned: 500 with a discount of 20 must
    // be stored as -480.
    EXPECT_DOUBLE_EQ(h.value(QStringLiteral("SURPLUS")).toDouble(),
                     -(money - h.value(QStringLiteral("TOTAL_DISCOUNT")).toDouble()))
        << "the bill-post step did not set the unpaid amount";

    const QList<QVariantMap> storedLines =
        db.rows(QStringLiteral("SELECT PROD_ID, AMT, STD_COST, NET_COST, FREE_TAX, MASTERBILLID FROM "
                               "INSTORAGEBK_SUB WHERE MASTERBILLID = :M ORDER BY KEYINTIME"),
                {{QStringLiteral("M"), billId}});
    ASSERT_EQ(storedLines.size(), 2);
    double amounts = 0;
    for (const QVariantMap &l : storedLines) {
        const double stdCost = l.value(QStringLiteral("STD_COST")).toDouble();
        const double freeTax = l.value(QStringLiteral("FREE_TAX")).toDouble();
        // FREE_TAX stays whole and the rest is divided by 1.05: a STD_COST of 115 with 10 in
        // FREE_TAX gives 10 + 105 / 1.05 = 110.
        EXPECT_NEAR(l.value(QStringLiteral("NET_COST")).toDouble(), freeTax + (stdCost - freeTax) / 1.05,
                    1e-9)
            << l.value(QStringLiteral("PROD_ID")).toString().toStdString();
        amounts += l.value(QStringLiteral("AMT")).toDouble();
    }
    // The header holds the sum rounded once, not a sum of rounded lines: 30.4 + 20.4 = 50.8 is
    // stored as 51, where rounding each line first would give 50.
    EXPECT_DOUBLE_EQ(money, std::round(amounts));

    EXPECT_EQ(cursor.shows(), 1);
    EXPECT_FALSE(cursor.showing());
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_EQ(starter.starts().front().program, QDir(hostDir).filePath(QStringLiteral("Tallowick")));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(starter.starts().front().arguments, (QStringList{billId, QStringLiteral("H")}));
}

} // namespace
