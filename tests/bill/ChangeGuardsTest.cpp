// The change guards on a real database: period closings (one table, two tables, none), the cost
// closing, paid bills and payment traces, the delete question, the deletion of lines, header and
// voucher in one transaction (also when it fails half-way), a closing made by another connection
// while the form is open, a bill-date text that is no date, and the new-bill date guard.
#include "bill/ChangeGuards.h"

#include "BillStation.h"
#include "DbProbe.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "data/FbError.h"
#include "data/WritingConnection.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

#include <gtest/gtest.h>

using bill::ChangeGuards;
using billtest::BillStation;
using billtest::DbProbe;
using platform::ScriptedPrompter;

namespace {

// Gives each test a database copy of its own, a station working on it with one stored bill for
// each of four dates, and the guards installed on the station's header list. Tests drive the
// header data set itself, so the guards run from its edit and delete calls and not by direct
// calls. What was stored is checked through a second connection.
class GuardsFixture
{
protected:
    // The order matters: the connections file must exist before the station opens it, and the
    // guards take references to the station's data sets, writing connection and prompter.
    void open()
    {
        m_database = testsupport::copyOfSchemaDatabase();
        m_hostDir = testsupport::newTestDirectory(QStringLiteral("host"));
        DbProbe::writeConnection(m_hostDir, testsupport::embeddedParams(m_database));
        // A connection apart from the station's two. It plays the other program that makes
        // closings, payments and vouchers, and it sees the station's changes only once they are
        // committed.
        m_db = std::make_unique<DbProbe>(testsupport::embeddedParams(m_database));
        m_station = std::make_unique<BillStation>(m_hostDir);
        // The dates lie in pairs around the closings used below: 03/15 and 03/16 around the cost
        // closing of 03/15, 03/30 and 03/31 around the period closing of 03/31. One bill per date
        // lets the date serve as the key in m_bills.
        for (const char *date : {"2006/03/15", "2006/03/16", "2006/03/30", "2006/03/31"})
            m_bills[QString::fromLatin1(date)] = saveBill(QString::fromLatin1(date));
        s().reloadHeaders();
        // The typed date is passed as a function, so the guards get the text the box holds at the
        // time of the call, not the one it held here.
        m_guards = std::make_unique<ChangeGuards>(s().sets(), s().writing(), s().prompter,
                                                  [this] { return s().billDateText; });
        m_guards->install();
    }
    // The guards go while the station they refer to still exists. The explicit reset keeps that
    // true even if the order of the members changes.
    ~GuardsFixture() { m_guards.reset(); }

    BillStation &s() { return *m_station; }
    platform::ClientDataSet &header() { return s().header(); }
    QString field(const char *name) { return header().fieldByName(QLatin1String(name))->asString(); }

    // The number is read after the post, from the record that is still current, because saving is
    // what numbers the bill.
    QString saveBill(const QString &date, int lines = 1)
    {
        s().newBill(date);
        for (int i = 0; i < lines; ++i)
            s().addLine({QStringLiteral("P%1").arg(i + 1)});
        EXPECT_TRUE(s().post());
        return field("MASTERBILLID");
    }
    // Makes the bill of that date current; MaskEdit1 shows its date.
    void select(const QString &date)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on with whatever bill was
        // current before.
        ASSERT_TRUE(header().locate(QStringLiteral("MASTERBILLID"), m_bills.value(date)))
            << date.toStdString();
        // No control follows the current record here, so the box must be filled by hand, or the
        // guards would read the date of the bill selected before.
        s().billDateText = field("BILL_DATE");
    }
    // Edit and delete as the toolbar runs them: false when the guard stopped silently.
    bool edit()
    {
        // Only Abort, the silent stop, becomes false. Other exceptions go on to the test, which is
        // how a conversion or database error can be told from a refusal.
        try {
            header().edit();
        } catch (const platform::Abort &) {
            return false;
        }
        return true;
    }
    bool remove()
    {
        // As in edit(), an FbError passes through; the test of the failing deletion relies on it.
        // False covers both a refusal and a No to the question, so callers must look at the
        // prompter's texts to tell them apart.
        try {
            header().deleteRecord();
        } catch (const platform::Abort &) {
            return false;
        }
        return true;
    }
    int count(const QString &sql, const QString &billId)
    {
        return m_db->scalar(sql, {{QStringLiteral("B"), billId}}).toInt();
    }
    int headerRows(const QString &billId)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :B"),
                     billId);
    }
    int lineRows(const QString &billId)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :B"), billId);
    }
    // A voucher made by voucher() has one row in each table, so 2 means whole, 0 means gone, and 1
    // would mean that only one table was cleared.
    int voucherRows(const QString &voucherId)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ACC_MAIN WHERE MASTERBILLID = :B"), voucherId) +
               count(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST WHERE MASTERBILLID = :B"), voucherId);
    }
    bool inList(const QString &billId)
    {
        // locate would move the current row; look in a copy instead.
        platform::ClientDataSet copy(QStringLiteral("ListCopy"));
        copy.copyFrom(header());
        return copy.locate(QStringLiteral("MASTERBILLID"), billId);
    }
    // In both tables MASTERBILLID holds the voucher's own number. The bill is named only in
    // SOURCE_ID of ACC_MAIN, so the ACC_MAST row can be reached from the bill only by way of
    // ACC_MAIN.
    void voucher(const QString &voucherId, const QString &billId)
    {
        m_db->exec(QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, REMARK) "
                                  "VALUES (:V, :B, 'H', '退貨轉傳票')"),
                   {{QStringLiteral("V"), voucherId}, {QStringLiteral("B"), billId}});
        m_db->exec(QStringLiteral("INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO) VALUES (:V, 1)"),
                   {{QStringLiteral("V"), voucherId}});
    }
    // The bill stands in TRAN_BILLID; MASTERBILLID is the payment's number. An amount of 0 makes a
    // trace that must not stop a deletion.
    void paymentTrace(const QString &billId, double patchAmt = 100)
    {
        m_db->exec(QStringLiteral("INSERT INTO PAY_SUB (MASTERBILLID, FLAG, TRAN_BILLID, PATCH_AMT) "
                                  "VALUES ('PAY1', '進貨退回', :B, :A)"),
                   {{QStringLiteral("B"), billId}, {QStringLiteral("A"), patchAmt}});
    }

    QString m_database;
    QString m_hostDir;
    std::unique_ptr<DbProbe> m_db;
    std::unique_ptr<BillStation> m_station;
    // Declared after m_station, so it is also destroyed before it by the language's own order.
    std::unique_ptr<ChangeGuards> m_guards;
    QMap<QString, QString> m_bills; // bill date -> number
};

// --- Closings: the same case refuses or lets through both the edit and the deletion ------------

struct ClosingCase
{
    const char *name;
    QStringList setup; // statements run before the guards
    const char *billDate;
    const char *editMessage; // nullptr: the guard passes
    // nullptr means that no closing stops the deletion, so the delete question is expected
    // instead.
    const char *deleteMessage;
};

// SetUp runs for each case, so the closing tables one case creates are not there for the next.
class ClosingTest : public ::testing::TestWithParam<ClosingCase>, public GuardsFixture
{
protected:
    void SetUp() override { open(); }
};

// The closing date is carried by the table's name alone; the column is there because a table needs
// one.
const QString kBkdep0331 = QStringLiteral("CREATE TABLE BKDEP20060331 (X INTEGER)");
const QString kBkdep0131 = QStringLiteral("CREATE TABLE BKDEP20060131 (X INTEGER)");
// A cost closing is a row with a date, unlike the period closing, which is a table.
const QString kCost0315 = QStringLiteral("INSERT INTO X_DAYACC_MASTER (SAL_DATE) VALUES ('2006/03/15')");
const QString kCost0301 = QStringLiteral("INSERT INTO X_DAYACC_MASTER (SAL_DATE) VALUES ('2006/03/01')");

TEST_P(ClosingTest, EditAndDeleteFollowTheClosings)
{
    const ClosingCase &c = GetParam();
    // The closings are made after the guards were installed, so a case passes only if the guards
    // look them up when called.
    m_db->exec(c.setup);
    const QString date = QString::fromLatin1(c.billDate);
    const QString billId = m_bills.value(date);

    select(date);
    const bool edited = edit();
    EXPECT_EQ(edited, c.editMessage == nullptr) << c.name;
    if (c.editMessage) {
        EXPECT_EQ(s().prompter.last(), QString::fromUtf8(c.editMessage)) << c.name;
        EXPECT_EQ(s().prompter.messages().last().kind, ScriptedPrompter::Kind::Warning) << c.name;
        EXPECT_EQ(header().state(), platform::DataSetState::Browse) << c.name;
    } else {
        EXPECT_TRUE(s().prompter.messages().isEmpty()) << c.name;
        // Ends the edit that was let through, so the deletion below starts from browse state.
        header().cancel();
    }

    s().prompter.clear();
    select(date);
    s().prompter.queueConfirm(false); // a guard that passes reaches the question; No keeps the bill
    // False in every case: a closing stops the deletion, or the queued No does. The texts compared
    // next show which it was; a closing must give its message alone, without the question.
    EXPECT_FALSE(remove()) << c.name;
    if (c.deleteMessage) {
        EXPECT_EQ(s().prompter.texts(), QStringList{QString::fromUtf8(c.deleteMessage)}) << c.name;
    } else {
        EXPECT_EQ(s().prompter.texts(), QStringList{ChangeGuards::deleteQuestion()}) << c.name;
        EXPECT_EQ(s().prompter.messages().last().kind, ScriptedPrompter::Kind::Confirm) << c.name;
    }
    EXPECT_EQ(headerRows(billId), 1) << c.name;
    EXPECT_EQ(lineRows(billId), 1) << c.name;
    EXPECT_EQ(field("MASTERBILLID"), billId) << c.name;
}

// The texts are written out instead of taken from ChangeGuards, so a change of wording there fails
// these cases.
const char *const kEditClosed = "單據日期以關帳,不可修改,請洽系統設計師.";
const char *const kDeleteClosed = "單據日期以關帳,不可刪除,請洽系統設計師.";
const char *const kEditCost = "單據日期已成本關帳,不可修改,!.";
const char *const kDeleteCost = "單據日期已成本關帳,不可刪除,!.";

// The two closings treat their own day differently. With a period closing of 03/31, 03/30 is
// refused and 03/31 passes; with a cost closing of 03/15, 03/15 is refused and 03/16 passes. The
// two-table case would pass if 01/31 counted, since 03/30 lies after it. In the last case both
// closings apply, and the period closing's message is the one shown. Test names may hold no spaces
// or commas, hence the index; the case's name appears in the failure output.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingTest,
    ::testing::Values(
        ClosingCase{"period closing, day before", {kBkdep0331}, "2006/03/30", kEditClosed, kDeleteClosed},
        ClosingCase{"period closing, the day itself", {kBkdep0331}, "2006/03/31", nullptr, nullptr},
        ClosingCase{"two closings: the greater counts",
                    {kBkdep0131, kBkdep0331},
                    "2006/03/30",
                    kEditClosed,
                    kDeleteClosed},
        ClosingCase{"no closing table", {}, "2006/03/15", nullptr, nullptr},
        ClosingCase{
            "cost closing, the day itself", {kCost0301, kCost0315}, "2006/03/15", kEditCost, kDeleteCost},
        ClosingCase{"cost closing, the day after", {kCost0315}, "2006/03/16", nullptr, nullptr},
        ClosingCase{"period closing before the cost closing",
                    {kBkdep0331, kCost0315},
                    "2006/03/15",
                    kEditClosed,
                    kDeleteClosed}),
    [](const ::testing::TestParamInfo<ClosingCase> &info) { return "Case" + std::to_string(info.index); });

// --- Paid bills, the question, the deletion ----------------------------------------------------

class ChangeGuardsTest : public ::testing::Test, public GuardsFixture
{
protected:
    void SetUp() override { open(); }
};

TEST_F(ChangeGuardsTest, PaidAmountStopsTheEditButNotTheDeletion)
{
    const QString billId = m_bills.value(QStringLiteral("2006/03/16"));
    m_db->exec(QStringLiteral("UPDATE INSTORAGEBK_MASTER SET PAYED_AMT = 100 WHERE MASTERBILLID = :B"),
               {{QStringLiteral("B"), billId}});
    // The amount was changed through the other connection, so the list has to be read again before
    // the edit guard can find it in the header.
    s().reloadHeaders();
    select(QStringLiteral("2006/03/16"));
    EXPECT_FALSE(edit());
    EXPECT_EQ(s().prompter.last(), ChangeGuards::editPaidMessage());
    EXPECT_EQ(s().prompter.messages().last().kind, ScriptedPrompter::Kind::Information);

    s().prompter.queueConfirm(true);
    // Passes because the deletion looks for payment traces in PAY_SUB, and there is none;
    // PAYED_AMT does not count here.
    EXPECT_TRUE(remove());
    EXPECT_EQ(headerRows(billId), 0);
    EXPECT_EQ(lineRows(billId), 0);
    EXPECT_FALSE(inList(billId));
}

TEST_F(ChangeGuardsTest, PaymentTraceStopsTheDeletionAfterTheQuestionButNotTheEdit)
{
    const QString billId = m_bills.value(QStringLiteral("2006/03/16"));
    paymentTrace(billId);
    select(QStringLiteral("2006/03/16"));
    EXPECT_TRUE(edit());
    header().cancel();

    s().prompter.clear();
    s().prompter.queueConfirm(true);
    EXPECT_FALSE(remove());
    // The order of the texts shows that the trace is looked for only after the user has answered
    // Yes.
    EXPECT_EQ(s().prompter.texts(),
              (QStringList{ChangeGuards::deleteQuestion(), ChangeGuards::deletePaidMessage()}));
    EXPECT_EQ(headerRows(billId), 1);
    EXPECT_TRUE(inList(billId));
}

TEST_F(ChangeGuardsTest, TraceWithoutPatchAmountOrOfAnotherKindDoesNotCount)
{
    const QString billId = m_bills.value(QStringLiteral("2006/03/16"));
    // Each of the two traces misses one condition: this one has the right FLAG but amount 0, the
    // next has amount 50 but another FLAG. A guard that tested only one of them would stop the
    // deletion.
    paymentTrace(billId, 0);
    m_db->exec(QStringLiteral("INSERT INTO PAY_SUB (MASTERBILLID, FLAG, TRAN_BILLID, PATCH_AMT) "
                              "VALUES ('PAY2', '進貨', :B, 50)"),
               {{QStringLiteral("B"), billId}});
    select(QStringLiteral("2006/03/16"));
    s().prompter.queueConfirm(true);
    EXPECT_TRUE(remove());
    EXPECT_EQ(headerRows(billId), 0);
}

TEST_F(ChangeGuardsTest, DeletionRemovesLinesHeaderAndVoucherAndTheNextBillBecomesCurrent)
{
    const QString billId = m_bills.value(QStringLiteral("2006/03/30"));
    const QString otherId = m_bills.value(QStringLiteral("2006/03/31"));
    voucher(QStringLiteral("V0001"), billId);
    // A voucher of another bill, to show that the deletion is limited to vouchers whose source is
    // the deleted bill.
    voucher(QStringLiteral("V0002"), otherId);
    const int before = header().recordCount();
    select(QStringLiteral("2006/03/30"));
    s().prompter.queueConfirm(true);
    EXPECT_TRUE(remove());
    EXPECT_EQ(headerRows(billId), 0);
    EXPECT_EQ(lineRows(billId), 0);
    EXPECT_EQ(voucherRows(QStringLiteral("V0001")), 0);
    EXPECT_EQ(voucherRows(QStringLiteral("V0002")), 2);
    EXPECT_EQ(lineRows(otherId), 1);
    EXPECT_EQ(header().recordCount(), before - 1);
    EXPECT_FALSE(inList(billId));
    // The lines shown are those of the bill now current.
    EXPECT_EQ(s().lines().recordCount(), lineRows(field("MASTERBILLID")));
}

TEST_F(ChangeGuardsTest, DeletionFailingHalfWayKeepsEverything)
{
    const QString billId = m_bills.value(QStringLiteral("2006/03/30"));
    voucher(QStringLiteral("V0001"), billId);
    // The header's deletion fails after the lines were deleted in the same transaction.
    m_db->exec(
        QStringList{QStringLiteral("CREATE EXCEPTION E_NO_DELETE 'header deletion refused'"),
                    QStringLiteral("CREATE TRIGGER T_NO_DELETE FOR INSTORAGEBK_MASTER BEFORE DELETE AS "
                                   "BEGIN EXCEPTION E_NO_DELETE; END")});
    select(QStringLiteral("2006/03/30"));
    s().prompter.queueConfirm(true);
    try {
        remove();
        // Reached whether remove() returns true or false: neither a success nor a silent stop will
        // do, the database error itself must arrive.
        FAIL() << "the failed deletion was not reported";
    } catch (const data::FbError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("header deletion refused")))
            << error.what();
    }
    EXPECT_EQ(headerRows(billId), 1);
    // The line is back only because the lines' deletion was rolled back together with the
    // header's.
    EXPECT_EQ(lineRows(billId), 1);
    EXPECT_EQ(voucherRows(QStringLiteral("V0001")), 2);
    EXPECT_TRUE(inList(billId));
    EXPECT_EQ(field("MASTERBILLID"), billId);
    // A transaction left open would keep its locks and draw the next save into it.
    EXPECT_FALSE(s().writing().inTransaction());
}

TEST_F(ChangeGuardsTest, ClosingMadeByAnotherConnectionCountsAtTheNextCall)
{
    select(QStringLiteral("2006/03/30"));
    ASSERT_TRUE(edit());
    header().cancel();
    m_db->exec(kBkdep0331);
    select(QStringLiteral("2006/03/30"));
    // Neither the guards nor the header list were renewed since the edit that passed, so the new
    // table must have been found by this very call.
    EXPECT_FALSE(edit());
    EXPECT_EQ(s().prompter.last(), ChangeGuards::editClosedMessage());
    m_db->exec(kCost0315);
    EXPECT_EQ(m_guards->closingDates().costClosing(), QStringLiteral("2006/03/15"));
}

TEST_F(ChangeGuardsTest, TypedBillDateThatIsNoDateStopsWithTheConversionMessage)
{
    select(QStringLiteral("2006/03/31"));
    s().billDateText = QStringLiteral("2006/13/  ");
    EXPECT_TRUE(edit()); // without a period closing the box is not read
    header().cancel();

    m_db->exec(kBkdep0331);
    s().billDateText = QStringLiteral("2006/13/  ");
    // Both rounds expect no message, which for the deletion also means that the date is converted
    // before the question is asked.
    for (bool deleting : {false, true}) {
        s().prompter.clear();
        try {
            deleting ? header().deleteRecord() : header().edit();
            // ADD_FAILURE does not leave the test, so the deletion is still tried when the edit
            // fails to throw.
            ADD_FAILURE() << "no conversion error, deleting=" << deleting;
        } catch (const platform::DataSetError &error) {
            EXPECT_STREQ(error.what(), "'2006/13/  ' is not a valid date") << deleting;
        }
        EXPECT_TRUE(s().prompter.messages().isEmpty()) << deleting;
        EXPECT_EQ(header().state(), platform::DataSetState::Browse) << deleting;
    }
    EXPECT_EQ(headerRows(m_bills.value(QStringLiteral("2006/03/31"))), 1);
}

TEST_F(ChangeGuardsTest, NewBillDateBeforeTheNewBillClosingIsRefusedOnLeavingThePicker)
{
    m_db->exec(QStringLiteral("CREATE TABLE TEMPDEP_20060331 (X INTEGER)"));
    // A period closing later than every date used here. If the picker's guard asked it, 2006/03/31
    // would be refused below.
    m_db->exec(QStringLiteral("CREATE TABLE BKDEP20070101 (X INTEGER)"));
    select(QStringLiteral("2006/03/30"));
    // Browsing: no test at all.
    EXPECT_NO_THROW(m_guards->bsSkinDBDateEdit1Exit(QDate(2006, 3, 1)));

    s().newBill(QStringLiteral("2006/03/30"));
    EXPECT_THROW(m_guards->bsSkinDBDateEdit1Exit(QDate(2006, 3, 30)), platform::Abort);
    EXPECT_EQ(s().prompter.last(), ChangeGuards::editClosedMessage());
    s().prompter.clear();
    // The day itself passes, and neither the period closing nor the cost closing is asked here.
    m_db->exec(kCost0315);
    EXPECT_NO_THROW(m_guards->bsSkinDBDateEdit1Exit(QDate(2006, 3, 31)));
    EXPECT_TRUE(s().prompter.messages().isEmpty());
    // The refusal only kept the user in the picker; the new bill is still being entered.
    EXPECT_EQ(header().state(), platform::DataSetState::Insert);
}

TEST(ClosingDatesTest, TableSuffixBecomesADate)
{
    EXPECT_EQ(bill::ClosingDates::fromTableSuffix(QStringLiteral("20060331")), QStringLiteral("2006/03/31"));
    // Eight characters, but the last is a blank: the right length is not enough for a suffix to
    // count as a date.
    EXPECT_EQ(bill::ClosingDates::fromTableSuffix(QStringLiteral("2006033 ")), std::nullopt);
    EXPECT_EQ(bill::ClosingDates::fromTableSuffix(QString()), std::nullopt);
}

} // namespace
