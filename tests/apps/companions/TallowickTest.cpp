// The accounting transfer: a bill becomes one balanced voucher, a re-transfer replaces it, an
// unknown bill is refused without a write, numbers stay unique against hand-written ones and
// between transfers running at once on a server.
#include "Common/UnknownBill.h"
#include "CompanionHost.h"
#include "FirebirdServer.h"
#include "Tallowick/VoucherTransfer.h"
#include "TestDatabase.h"
#include "TestPaths.h"
#include "TestRows.h"
#include "data/Schema.h"
#include "platform/text/Big5.h"

#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using companiontest::CompanionHost;
using companiontest::TestBill;
using companiontest::TestRows;

namespace {

// Exercises the transfer of a bill into an accounting voucher at three levels: VoucherTransfer
// called in this process, the Tallowick program started through CompanionHost, and several program
// processes at once on a Firebird server. A fixture test starts from its own database holding one
// default bill, runs a transfer, then reads the voucher headers from ACC_MAIN and their lines from
// ACC_MAST. Calls in this process share the attachment of m_rows with the transfer; program runs
// need m_rows released first, and the next query opens it again. The fixed day lets voucher
// numbers and change dates be compared with literals.
const QDate kToday(2026, 12, 28);

// Makes the one-entry map that TestRows takes for a single parameter. The name is given without
// the colon that marks it in the SQL: "ID" fills :ID.
QVariantMap bind(const QString &name, const QVariant &value)
{
    return {{name, value}};
}

class TallowickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture for each test, so rows written by one test don't reach
        // the next; the tests that count all of ACC_MAIN depend on that. The parameters are kept
        // because the program tests hand them to CompanionHost too.
        m_params = testsupport::embeddedParams(testsupport::copyOfSchemaDatabase());
        m_rows = std::make_unique<TestRows>(m_params);
        // Stored with the defaults of TestBill: 1000 plus 50 tax makes 1050, with no discount,
        // allowance or payment. The expected amounts in the tests of m_bill come from these
        // defaults.
        m_rows->addBill(m_bill);
    }

    QList<QVariantMap> vouchersOf(const QString &billId)
    {
        // Filters on the bill number alone, not on SOURCE_FLAG, so vouchers of another kind for
        // the same number come back as well. The rows have no set order; a caller that expects
        // more than one must sort them.
        return m_rows->rows(QStringLiteral("SELECT MASTERBILLID, BILL_DATE, SOURCE_ID, SOURCE_FLAG, REMARK, "
                                           "DEP_NO, CHG_DATE, TOTAL_DEBIT, TOTAL_CREDIT FROM ACC_MAIN "
                                           "WHERE SOURCE_ID = :ID"),
                            bind(QStringLiteral("ID"), billId));
    }
    QList<QVariantMap> linesOf(const QString &voucher)
    {
        // The order by SEQ_NO is what lets tests address lines by index, such as lines[0] for the
        // payable and lines[2] for the tax.
        return m_rows->rows(
            QStringLiteral("SELECT SEQ_NO, ACC_ID, DEBIT_AMT, CREDIT_AMT, DEP_NO FROM ACC_MAST "
                           "WHERE MASTERBILLID = :NO ORDER BY SEQ_NO"),
            bind(QStringLiteral("NO"), voucher));
    }
    // A voucher as the accounting programs write it, with two lines.
    void addOldVoucher(const QString &number, const QString &billId)
    {
        // Flag 'H' is the one the transfer writes, so this voucher counts as an earlier transfer
        // of the bill and is up for replacement. The bill itself need not exist, which the test of
        // an unknown bill uses.
        m_rows->exec(
            QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG, REMARK, CHG_DATE) "
                           "VALUES (:NO, :ID, 'H', '舊傳票', '2026/12/01')"),
            {{QStringLiteral("NO"), number}, {QStringLiteral("ID"), billId}});
        // Two lines, where a transfer of the default bill writes three, so the line count alone
        // tells an old voucher from a new one.
        for (int seq : {1, 2})
            m_rows->exec(QStringLiteral("INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO, DEBIT_AMT, CREDIT_AMT) "
                                        "VALUES (:NO, :SEQ, 1, 1)"),
                         {{QStringLiteral("NO"), number}, {QStringLiteral("SEQ"), seq}});
    }

    data::AttachParams m_params;
    std::unique_ptr<TestRows> m_rows;
    TestBill m_bill;
};

TEST_F(TallowickTest, TransferWritesOneBalancedVoucherOfTheBill)
{
    tallowick::VoucherTransfer transfer(m_rows->attachment());
    const QString number = transfer.transfer(m_bill.id, kToday);

    // Just the prefix is fixed: "T" and the transfer day as yyyyMMdd. The digits after it depend
    // on a key the database generates, so they aren't compared here.
    EXPECT_TRUE(number.startsWith(QStringLiteral("T20261228"))) << number.toStdString();
    const QList<QVariantMap> vouchers = vouchersOf(m_bill.id);
    // Stops the test when the count is wrong, because first() must not be called on an empty list.
    ASSERT_EQ(vouchers.size(), 1);
    const QVariantMap &v = vouchers.first();
    EXPECT_EQ(v[QStringLiteral("MASTERBILLID")].toString(), number);
    EXPECT_EQ(v[QStringLiteral("SOURCE_FLAG")].toString(), QStringLiteral("H"));
    EXPECT_EQ(v[QStringLiteral("CHG_DATE")].toString(), QStringLiteral("2026/12/28"));
    // The default bill has three distinct days in play: bill date 12/22, accounting date 12/26 and
    // transfer day 12/28. Taking the wrong one for BILL_DATE or CHG_DATE therefore shows up.
    EXPECT_EQ(v[QStringLiteral("BILL_DATE")].toString(), m_bill.accDate) << "booked on the accounting date";
    EXPECT_EQ(v[QStringLiteral("DEP_NO")].toString(), m_bill.depNo);
    EXPECT_TRUE(v[QStringLiteral("REMARK")].toString().contains(m_bill.providerName));
    EXPECT_DOUBLE_EQ(v[QStringLiteral("TOTAL_DEBIT")].toDouble(), 1050);

    const QList<QVariantMap> lines = linesOf(number);
    ASSERT_EQ(lines.size(), 3);
    // The lines are added up apart from the header's total, so a correct TOTAL_DEBIT can't hide
    // lines that don't balance: 1050 in debit against 1050 in credit, of which 50 is tax.
    double debit = 0, credit = 0;
    for (const QVariantMap &line : lines) {
        debit += line[QStringLiteral("DEBIT_AMT")].toDouble();
        credit += line[QStringLiteral("CREDIT_AMT")].toDouble();
        EXPECT_EQ(line[QStringLiteral("DEP_NO")].toString(), m_bill.depNo);
    }
    EXPECT_DOUBLE_EQ(debit, 1050);
    EXPECT_DOUBLE_EQ(credit, 1050);
    EXPECT_EQ(lines[2][QStringLiteral("ACC_ID")].toString(), QStringLiteral("1247")) << "the tax line";
    EXPECT_DOUBLE_EQ(lines[2][QStringLiteral("CREDIT_AMT")].toDouble(), 50);
}

TEST_F(TallowickTest, BillWithoutTaxGetsNoTaxLine)
{
    TestBill exempt;
    exempt.id = QStringLiteral("202612220002");
    // The taxable amount is 0 while the bill comes to 300, so the expected credit of 300 can't be
    // taken from TOTAL_AMT; it has to follow from the bill's total.
    exempt.totalAmt = 0;
    exempt.totalTax = 0;
    exempt.totalMoney = 300;
    m_rows->addBill(exempt);
    const QString number = tallowick::VoucherTransfer(m_rows->attachment()).transfer(exempt.id, kToday);
    const QList<QVariantMap> lines = linesOf(number);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0][QStringLiteral("DEBIT_AMT")].toDouble(), 300);
    EXPECT_DOUBLE_EQ(lines[1][QStringLiteral("CREDIT_AMT")].toDouble(), 300);
}

// The discount and the allowance each get a line of their own on the purchase allowances; the
// payable line is what the supplier owes back for the bill, so the voucher balances and agrees with
// the bill's amount due (SURPLUS, stored with the opposite sign; a payment settles its part apart).
TEST_F(TallowickTest, DiscountAndAllowanceAreBookedSoThatThePayableIsTheAmountDue)
{
    // One bill and what its voucher must hold. The percentage is the part to be paid and the
    // discount is the money it takes off; both are given because nothing here derives one from the
    // other. For 2645 at 92 percent, the 8 percent off is 211.6, entered as 212, which leaves a
    // payable of 2433.
    struct Case
    {
        const char *name;
        double money, tax, percent, discount, allowance, payed;
        double payable;
        QStringList accounts; // the lines' accounts in order
    };
    // The order is part of the expectation: 2171 is the payable, 5121 the returned goods and 1247
    // the tax. A discount or allowance adds a 5122 line after these, and a tax-exempt bill drops
    // 1247.
    const QStringList plain{QStringLiteral("2171"), QStringLiteral("5121"), QStringLiteral("1247")};
    // The two cases with both deductions differ just in the 500 already paid and expect the same
    // payable, 1050 - 84 - 20 = 946, so a payment must not reduce that line. In each case the
    // payable and the 5122 lines add up to the bill's total, for example 2433 + 212 = 2645.
    const QList<Case> cases = {
        {"no discount, no allowance", 1050, 50, 100, 0, 0, 0, 1050, plain},
        {"discount only", 2645, 126, 92, 212, 0, 0, 2433, plain + QStringList{QStringLiteral("5122")}},
        {"allowance only", 1050, 50, 100, 0, 30, 0, 1020, plain + QStringList{QStringLiteral("5122")}},
        {"discount and allowance", 1050, 50, 92, 84, 20, 0, 946,
         plain + QStringList{QStringLiteral("5122"), QStringLiteral("5122")}},
        {"discount, allowance, part paid", 1050, 50, 92, 84, 20, 500, 946,
         plain + QStringList{QStringLiteral("5122"), QStringLiteral("5122")}},
        {"tax-exempt with a discount",
         300,
         0,
         90,
         30,
         0,
         0,
         270,
         {QStringLiteral("2171"), QStringLiteral("5121"), QStringLiteral("5122")}},
    };
    int n = 0;
    for (const Case &c : cases) {
        TestBill bill;
        // Gives 202612229001, 202612229002 and so on, clear of the default bill 202612220001 that
        // SetUp has stored in the same table.
        bill.id = QStringLiteral("2026122290%1").arg(++n, 2, 10, QLatin1Char('0'));
        bill.totalMoney = c.money;
        bill.totalTax = c.tax;
        bill.totalAmt = c.money - c.tax;
        bill.iDiscount = c.percent;
        bill.totalDiscount = c.discount;
        bill.totalDiscount2 = c.allowance;
        bill.payedAmt = c.payed;
        m_rows->addBill(bill);
        const QString number = tallowick::VoucherTransfer(m_rows->attachment()).transfer(bill.id, kToday);

        // Queried here and not through linesOf, which leaves out the account name and the remark
        // that the checks below need.
        const QList<QVariantMap> lines = m_rows->rows(
            QStringLiteral("SELECT ACC_ID, ACC_NAME, DEBIT_AMT, CREDIT_AMT, REMARK FROM ACC_MAST "
                           "WHERE MASTERBILLID = :NO ORDER BY SEQ_NO"),
            bind(QStringLiteral("NO"), number));
        QStringList accounts;
        double debit = 0, credit = 0;
        for (const QVariantMap &line : lines) {
            accounts << line[QStringLiteral("ACC_ID")].toString();
            const double d = line[QStringLiteral("DEBIT_AMT")].toDouble();
            const double k = line[QStringLiteral("CREDIT_AMT")].toDouble();
            // Exactly one of the two amounts must be above zero. A line with 0 and 0 fails, so a
            // missing discount has to mean no line at all, and a line with both amounts fails too.
            EXPECT_TRUE((d > 0) != (k > 0)) << c.name << ": a line with one amount, never an empty one";
            debit += d;
            credit += k;
        }
        // Comparing the joined text checks the number, the order and the accounts of the lines in
        // one go, and a failure prints both lists in readable form.
        EXPECT_EQ(accounts.join(u',').toStdString(), c.accounts.join(u',').toStdString()) << c.name;
        EXPECT_DOUBLE_EQ(debit, credit) << c.name;
        // value(0) gives an empty map when there is no voucher, so the totals below read as 0 and
        // the comparison fails without an index out of range.
        const QVariantMap voucher = vouchersOf(bill.id).value(0);
        EXPECT_DOUBLE_EQ(voucher[QStringLiteral("TOTAL_DEBIT")].toDouble(), debit) << c.name;
        EXPECT_DOUBLE_EQ(voucher[QStringLiteral("TOTAL_CREDIT")].toDouble(), credit) << c.name;

        // Guards lines[0] below. An ASSERT leaves the whole test, so the cases after a failing one
        // aren't run.
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        const double payable = lines[0][QStringLiteral("DEBIT_AMT")].toDouble();
        EXPECT_DOUBLE_EQ(payable, c.payable) << c.name;
        const double surplus = m_rows
                                   ->value(QStringLiteral("SELECT SURPLUS FROM INSTORAGEBK_MASTER "
                                                          "WHERE MASTERBILLID = :ID"),
                                           bind(QStringLiteral("ID"), bill.id))
                                   .toDouble();
        // SURPLUS has the payment taken off already, so it is added back before comparing. For the
        // part-paid case SURPLUS is -(1050 - 84 - 500 - 20) = -446, and 446 + 500 = 946, the
        // payable.
        EXPECT_DOUBLE_EQ(payable, -surplus + c.payed) << c.name << ": the payable is the bill's amount due";

        for (const QVariantMap &line : lines) {
            if (line[QStringLiteral("ACC_ID")].toString() != QLatin1String("5122"))
                continue;
            // Both deductions share account 5122 and its name, so the start of the remark is what
            // tells them apart: 折扣 for the discount, 折讓 for the allowance. A remark with neither
            // start fails the test, since its amount couldn't be matched to either.
            const QString remark = line[QStringLiteral("REMARK")].toString();
            EXPECT_EQ(line[QStringLiteral("ACC_NAME")].toString(), QStringLiteral("進貨折讓")) << c.name;
            const double amount = line[QStringLiteral("DEBIT_AMT")].toDouble();
            if (remark.startsWith(QStringLiteral("折扣")))
                EXPECT_DOUBLE_EQ(amount, c.discount) << c.name;
            else if (remark.startsWith(QStringLiteral("折讓")))
                EXPECT_DOUBLE_EQ(amount, c.allowance) << c.name;
            else
                ADD_FAILURE() << c.name << ": " << remark.toStdString();
        }
    }
}

TEST_F(TallowickTest, SummaryStaysWithinItsWidthForALongSupplierName)
{
    TestBill longName;
    longName.id = QStringLiteral("202612220003");
    // The character is 大. The name alone fills the 100 bytes allowed, and 寄賣退貨 with the space
    // after it takes 4 * 2 + 1 = 9 more, so the name has to be cut: at most 45 whole characters
    // fit in the remaining 91 bytes.
    longName.providerName = QString(50, QChar(0x5927)); // fifty characters, a hundred Big5 bytes
    m_rows->addBill(longName);
    tallowick::VoucherTransfer(m_rows->attachment()).transfer(longName.id, kToday);
    const QString remark = vouchersOf(longName.id).value(0).value(QStringLiteral("REMARK")).toString();
    EXPECT_TRUE(remark.startsWith(QStringLiteral("寄賣退貨 大大"))) << remark.toStdString();
    // Measured in Big5 bytes and not in characters: a limit of 100 characters would let a remark
    // of up to 200 bytes pass.
    EXPECT_LE(platform::Big5::byteWidth(remark), 100);
}

TEST_F(TallowickTest, ReTransferReplacesTheEarlierVoucherAndLeavesOtherBillsAlone)
{
    TestBill other;
    other.id = QStringLiteral("202612220009");
    m_rows->addBill(other);
    addOldVoucher(QStringLiteral("V202612220001"), m_bill.id);
    // Has the same flag and shape as the voucher to be replaced and differs just in its bill, so a
    // deletion that ignored SOURCE_ID would be caught.
    addOldVoucher(QStringLiteral("V202612220009"), other.id);
    // A voucher of another kind of document for the same number stays.
    m_rows->exec(
        QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID, SOURCE_ID, SOURCE_FLAG) VALUES ('X1', :ID, 'A')"),
        bind(QStringLiteral("ID"), m_bill.id));

    tallowick::VoucherTransfer transfer(m_rows->attachment());
    const QString first = transfer.transfer(m_bill.id, kToday);
    // The first call replaces a voucher written by hand, the second one that the transfer wrote
    // itself. The second must get a number of its own and not take over the first.
    const QString second = transfer.transfer(m_bill.id, kToday);

    EXPECT_NE(first, second);
    QStringList numbers;
    for (const QVariantMap &v : vouchersOf(m_bill.id))
        numbers << v[QStringLiteral("SOURCE_FLAG")].toString() + u':' +
                       v[QStringLiteral("MASTERBILLID")].toString();
    // vouchersOf gives no order, so the flag and number pairs are sorted before comparing; "A:"
    // then comes ahead of "H:".
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("A:X1"), QStringLiteral("H:") + second}));
    // Lines are looked up by voucher number and not through the header, so lines left behind after
    // their header was deleted would still be found.
    EXPECT_TRUE(linesOf(QStringLiteral("V202612220001")).isEmpty()) << "the old voucher's lines stayed";
    EXPECT_TRUE(linesOf(first).isEmpty()) << "the first transfer's lines stayed";
    EXPECT_EQ(linesOf(second).size(), 3);
    EXPECT_EQ(vouchersOf(other.id).size(), 1);
    EXPECT_EQ(linesOf(QStringLiteral("V202612220009")).size(), 2);
}

TEST_F(TallowickTest, TransferLeavesTheBillsHeaderRowAsItWas)
{
    // The bill form replaces a stored bill only while its header row is the version it read; a
    // transfer, which only reads the bill, must not make it look changed by someone else.
    const QString versionSql =
        QStringLiteral("SELECT RDB$RECORD_VERSION FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :ID");
    // Firebird's record version changes with each update of a row, even one that writes the same
    // values back. Comparing it therefore detects a write that comparing the columns would miss.
    const QVariant before = m_rows->value(versionSql, bind(QStringLiteral("ID"), m_bill.id));
    tallowick::VoucherTransfer transfer(m_rows->attachment());
    transfer.transfer(m_bill.id, kToday);
    // The second transfer goes through the replacement of an existing voucher, which the first one
    // doesn't reach.
    transfer.transfer(m_bill.id, kToday);
    EXPECT_EQ(m_rows->value(versionSql, bind(QStringLiteral("ID"), m_bill.id)), before);
    // Shows that the transfers did happen; an unchanged header row would prove nothing if they had
    // done no work.
    EXPECT_EQ(vouchersOf(m_bill.id).size(), 1);
}

TEST_F(TallowickTest, UnknownBillIsRefusedWithoutAWrite)
{
    // The old voucher carries the number and flag that the refused transfer is asked for. If
    // earlier vouchers were deleted and committed before the bill was looked up, this one would be
    // gone.
    addOldVoucher(QStringLiteral("VGONE"), QStringLiteral("GONE"));
    tallowick::VoucherTransfer transfer(m_rows->attachment());
    EXPECT_THROW(transfer.transfer(QStringLiteral("GONE"), kToday), companions::UnknownBill);
    // The single row is the old voucher, so the refusal has neither added a header nor removed
    // one.
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAIN")).toInt(), 1);
    EXPECT_EQ(linesOf(QStringLiteral("VGONE")).size(), 2)
        << "a voucher without its bill is not the program's";
}

TEST_F(TallowickTest, NumberAnotherProgramWroteAlreadyIsPassedOver)
{
    // The next generated key is one more than this row's; a hand-written voucher takes its number.
    m_rows->exec(QStringLiteral("INSERT INTO ACC_MAIN (MASTERBILLID) VALUES ('PROBE')"));
    // ROW_ID is filled by the database on insert. Between reading it and the transfer below
    // nothing else may insert into ACC_MAIN, or the number predicted from it would be off.
    const qint64 probe =
        m_rows->value(QStringLiteral("SELECT ROW_ID FROM ACC_MAIN WHERE MASTERBILLID = 'PROBE'"))
            .toLongLong();
    // Builds the number the transfer would reach first: with a ROW_ID of 41 in the probe row it is
    // T20261228000042, the key padded to six digits.
    const QString taken = QStringLiteral("T20261228%1").arg(probe + 1, 6, 10, QLatin1Char('0'));
    // Takes the number with a line in ACC_MAST and no header in ACC_MAIN, so a search of the
    // headers alone would miss it.
    m_rows->exec(QStringLiteral("INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO) VALUES (:NO, 1)"),
                 bind(QStringLiteral("NO"), taken));

    const QString number = tallowick::VoucherTransfer(m_rows->attachment()).transfer(m_bill.id, kToday);
    EXPECT_NE(number, taken);
    // Still one line: the transfer has neither deleted the foreign line nor put its own under that
    // number.
    EXPECT_EQ(linesOf(taken).size(), 1);
    EXPECT_EQ(vouchersOf(m_bill.id).size(), 1);
}

TEST_F(TallowickTest, ProgramTransfersRefusesUnknownBillsAndWrongArguments)
{
    CompanionHost host(m_params);
    host.addProgram(QStringLiteral("Tallowick"));

    // addBill in SetUp has left the attachment open, and the program couldn't open the embedded
    // database while this process holds it.
    m_rows->release();
    const companiontest::ProgramRun done =
        host.run(QStringLiteral("Tallowick"), {m_bill.id, QStringLiteral("H")});
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    // This query opens the attachment again, hence the second release before the next run. No day
    // is passed to the program, so its number is read from the table and not built from kToday.
    const QList<QVariantMap> vouchers = vouchersOf(m_bill.id);
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_TRUE(done.out.contains(vouchers.first()[QStringLiteral("MASTERBILLID")].toString()))
        << done.out.toStdString();

    m_rows->release();
    const companiontest::ProgramRun unknown =
        host.run(QStringLiteral("Tallowick"), {QStringLiteral("209901010001"), QStringLiteral("H")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("找不到單據 209901010001"))) << unknown.err.toStdString();

    // A missing flag, a flag other than H and one argument too many. These are wrong usage with
    // exit status 2, apart from status 1 for a well-formed call whose bill doesn't exist. No
    // release is needed in between, as nothing has queried since the last one.
    for (const QStringList &args : {QStringList{m_bill.id}, QStringList{m_bill.id, QStringLiteral("X")},
                                    QStringList{m_bill.id, QStringLiteral("H"), QStringLiteral("H")}}) {
        const companiontest::ProgramRun wrong = host.run(QStringLiteral("Tallowick"), args);
        EXPECT_EQ(wrong.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(wrong.err.contains(QStringLiteral("usage"))) << args.join(u' ').toStdString();
    }
    // Still the voucher of the first run: the refused calls have neither added one nor removed it.
    EXPECT_EQ(vouchersOf(m_bill.id).size(), 1);
    m_rows->release();
    EXPECT_EQ(host.run(QStringLiteral("Tallowick"), {QStringLiteral("--help")}).exitCode, 0);
}

TEST_F(TallowickTest, ProgramAnswersANumberNoBillCanHaveAsAnUnknownBill)
{
    CompanionHost host(m_params);
    host.addProgram(QStringLiteral("Tallowick"));
    // Longer than a bill number, characters the database's Big5 cannot hold, quote marks.
    for (const QString &number :
         {QString(21, u'2'), QStringLiteral("2026们0001"), QStringLiteral("2026€0001"),
          QStringLiteral("2026😀01"), QStringLiteral("20'26\"0001")}) {
        // Needed on the first pass, after SetUp; on later passes the attachment is already closed
        // and the call does nothing.
        m_rows->release();
        const companiontest::ProgramRun run =
            host.run(QStringLiteral("Tallowick"), {number, QStringLiteral("H")});
        // Status 1 and not 2: the arguments have the right form, and a number that can't be stored
        // is treated like one that isn't found. It must come back unchanged in the message,
        // including characters outside Big5.
        EXPECT_EQ(run.exitCode, 1) << number.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("找不到單據 ") + number)) << run.err.toStdString();
    }
    EXPECT_EQ(m_rows->value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAIN")).toInt(), 0);
}

TEST(TallowickServerTest, TransfersRunningAtOnceKeepNumbersUniqueAndOneVoucherPerBill)
{
    // A server lets many processes attach to one database at the same time, which an embedded
    // database doesn't. For the same reason rows may stay attached while the programs run.
    testsupport::FirebirdServer &server = testsupport::FirebirdServer::shared();
    const QString file = testsupport::newTestDirectory(QStringLiteral("db")) + QStringLiteral("/shared.fdb");
    data::Schema::create(server.params(file));
    const data::AttachParams params = server.params(file);
    TestRows rows(params);
    QStringList bills;
    for (int i = 1; i <= 6; ++i) {
        TestBill bill;
        bill.id = QStringLiteral("2026122200%1").arg(i, 2, 10, QLatin1Char('0'));
        rows.addBill(bill);
        bills << bill.id;
    }
    CompanionHost host(params);
    host.addProgram(QStringLiteral("Tallowick"));

    // Every bill once, and the first three bills three times more: twelve runs, fifteen transfers.
    QStringList runs = bills;
    // Adds bills 1 to 3 three times, so with the first round each of them is transferred four
    // times: 6 + 3 * 3 = 15 processes with one transfer each.
    for (int i = 0; i < 3; ++i)
        runs << bills.mid(0, 3);
    std::vector<std::unique_ptr<QProcess>> processes;
    // All processes are started before the first wait. Waiting inside this loop would run them one
    // after another and test no concurrency.
    for (const QString &bill : runs)
        processes.emplace_back(host.start(QStringLiteral("Tallowick"), {bill, QStringLiteral("H")}));
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &p = *processes[i];
        // Allows two minutes for each process in turn. If one doesn't finish, the test ends here
        // and the QProcess destructors kill those still running.
        ASSERT_TRUE(p.waitForFinished(120000)) << runs[int(i)].toStdString();
        // Each run has to succeed, also when several work on the same bill, so a conflict between
        // transactions must not reach the caller as a failure.
        EXPECT_EQ(p.exitCode(), 0) << runs[int(i)].toStdString();
    }

    QSet<QString> numbers;
    for (const QString &bill : bills) {
        const QList<QVariantMap> vouchers =
            rows.rows(QStringLiteral("SELECT MASTERBILLID FROM ACC_MAIN WHERE SOURCE_ID = :ID"),
                      bind(QStringLiteral("ID"), bill));
        ASSERT_EQ(vouchers.size(), 1) << bill.toStdString();
        // The set drops duplicates, so two bills with the same number would leave it smaller than
        // the list of bills.
        numbers.insert(vouchers.first()[QStringLiteral("MASTERBILLID")].toString());
    }
    EXPECT_EQ(numbers.size(), bills.size()) << "two bills share a voucher number";
    // Three lines per voucher and none left of the replaced ones.
    EXPECT_EQ(rows.value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST")).toInt(), 3 * bills.size());
    // The total of 18 lines could also come about with one voucher short of lines and others left
    // over, so lines without a header are counted separately.
    EXPECT_EQ(rows.value(QStringLiteral("SELECT COUNT(*) FROM ACC_MAST L WHERE NOT EXISTS "
                                        "(SELECT 1 FROM ACC_MAIN M WHERE M.MASTERBILLID = L.MASTERBILLID)"))
                  .toInt(),
              0);
}

} // namespace
