// Writing a bill's voucher.
#include "Tallowick/VoucherTransfer.h"

#include "Common/UnknownBill.h"
#include "data/FbError.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "platform/text/Big5.h"

#include <QElapsedTimer>
#include <QList>

namespace tallowick {

namespace {

// Locks the bill's header for the length of the transfer (see the header comment).
const QString kLockBillSql = QStringLiteral(
    "SELECT MASTERBILLID FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID WITH LOCK");
const QString kBillSql = QStringLiteral(
    "SELECT MASTERBILLID, BILL_DATE, ACC_DATE, PROVIDER_NAME, DEP_NO, TOTAL_TAX, TOTAL_MONEY, IDISCOUNT, "
    "TOTAL_DISCOUNT, TOTAL_DISCOUNT2, CHG_USER "
    "FROM INSTORAGEBK_MASTER WHERE MASTERBILLID = :MASTERBILLID");
const QString kEarlierVouchersSql = QStringLiteral(
    "SELECT MASTERBILLID FROM ACC_MAIN WHERE SOURCE_ID = :SOURCE_ID AND SOURCE_FLAG = :SOURCE_FLAG");
const QString kDeleteLinesSql = QStringLiteral("DELETE FROM ACC_MAST WHERE MASTERBILLID = :MASTERBILLID");
const QString kDeleteEarlierSql =
    QStringLiteral("DELETE FROM ACC_MAIN WHERE SOURCE_ID = :SOURCE_ID AND SOURCE_FLAG = :SOURCE_FLAG");
const QString kInsertMainSql = QStringLiteral(
    "INSERT INTO ACC_MAIN (BILL_DATE, SOURCE_ID, SOURCE_FLAG, REMARK, DEP_NO, TOTAL_DEBIT, TOTAL_CREDIT, "
    "CHG_DATE, CHG_USER) VALUES (:BILL_DATE, :SOURCE_ID, :SOURCE_FLAG, :REMARK, :DEP_NO, :DEBIT, :CREDIT, "
    ":CHG_DATE, :CHG_USER) RETURNING ROW_ID");
const QString kNumberUsedSql = QStringLiteral(
    "SELECT FIRST 1 1 AS USED FROM RDB$DATABASE WHERE "
    "EXISTS (SELECT 1 FROM ACC_MAIN WHERE MASTERBILLID = :MASTERBILLID AND ROW_ID <> :ROW_ID) OR "
    "EXISTS (SELECT 1 FROM ACC_MAST WHERE MASTERBILLID = :MASTERBILLID)");
const QString kDeleteRowSql = QStringLiteral("DELETE FROM ACC_MAIN WHERE ROW_ID = :ROW_ID");
const QString kNumberRowSql =
    QStringLiteral("UPDATE ACC_MAIN SET MASTERBILLID = :MASTERBILLID WHERE ROW_ID = :ROW_ID");
const QString kInsertLineSql = QStringLiteral(
    "INSERT INTO ACC_MAST (MASTERBILLID, SEQ_NO, ACC_ID, ACC_NAME, DEBIT_AMT, CREDIT_AMT, REMARK, DEP_NO) "
    "VALUES (:MASTERBILLID, :SEQ_NO, :ACC_ID, :ACC_NAME, :DEBIT_AMT, :CREDIT_AMT, :REMARK, :DEP_NO)");

constexpr int kNumberDigits = 6;
constexpr int kRemarkBytes = 100;

struct BillTotals
{
    QString bookingDate;
    QString remark;
    QString depNo;
    QString user;
    double total = 0;
    double tax = 0;
    double discountPercent = 100;
    double discount = 0;
    double allowance = 0;
};

// A line of the given account whose amount counts on the debit side; a negative amount is booked
// as a credit, so that no line carries a negative figure.
VoucherLine debitLine(const QString &accId, const QString &accName, double amount, const QString &remark)
{
    if (amount < 0)
        return {accId, accName, 0, -amount, remark};
    return {accId, accName, amount, 0, remark};
}

VoucherLine creditLine(const QString &accId, const QString &accName, double amount, const QString &remark)
{
    return debitLine(accId, accName, -amount, remark);
}

QList<VoucherLine> linesOf(const BillTotals &bill)
{
    // The payable goes down by what the supplier owes back for the bill: the total less the
    // discount and the allowance. What the discount and the allowance keep back is booked on the
    // purchase allowances, each on a line of its own, so that the voucher balances.
    const QString allowances = QStringLiteral("進貨折讓");
    QList<VoucherLine> lines{
        debitLine(QStringLiteral("2171"), QStringLiteral("應付帳款"),
                  bill.total - bill.discount - bill.allowance, bill.remark),
        creditLine(QStringLiteral("5121"), QStringLiteral("進貨退出"), bill.total - bill.tax, bill.remark)};
    if (bill.tax != 0)
        lines.append(creditLine(QStringLiteral("1247"), QStringLiteral("進項稅額"), bill.tax, bill.remark));
    if (bill.discount != 0) {
        const QString remark =
            QStringLiteral("折扣 %1% ").arg(QString::number(bill.discountPercent, 'g', 6)) + bill.remark;
        lines.append(debitLine(QStringLiteral("5122"), allowances, bill.discount,
                               platform::Big5::truncateToWidth(remark, kRemarkBytes)));
    }
    if (bill.allowance != 0) {
        const QString remark = QStringLiteral("折讓 ") + bill.remark;
        lines.append(debitLine(QStringLiteral("5122"), allowances, bill.allowance,
                               platform::Big5::truncateToWidth(remark, kRemarkBytes)));
    }
    return lines;
}

void lockBill(data::Transaction &transaction, const QString &billId)
{
    data::Statement lock(transaction, kLockBillSql);
    lock.bind(QStringLiteral("MASTERBILLID"), billId);
    lock.open(transaction);
    if (!lock.next())
        throw companions::UnknownBill(billId);
    lock.close();
}

BillTotals readBill(data::Transaction &transaction, const QString &billId)
{
    data::Statement bill(transaction, kBillSql);
    bill.bind(QStringLiteral("MASTERBILLID"), billId);
    bill.open(transaction);
    if (!bill.next())
        throw companions::UnknownBill(billId);
    BillTotals totals;
    // Accounting books the bill on its accounting date; an old bill without one on its bill date.
    totals.bookingDate = bill.text(QStringLiteral("ACC_DATE"));
    if (totals.bookingDate.isEmpty())
        totals.bookingDate = bill.text(QStringLiteral("BILL_DATE"));
    // Kept within the column's width in Big5 bytes, as every text of the suite is.
    totals.remark = platform::Big5::truncateToWidth(
        QStringLiteral("寄賣退貨 %1 %2").arg(bill.text(QStringLiteral("PROVIDER_NAME")), billId),
        kRemarkBytes);
    totals.depNo = bill.text(QStringLiteral("DEP_NO"));
    totals.user = bill.text(QStringLiteral("CHG_USER"));
    totals.total = bill.number(QStringLiteral("TOTAL_MONEY"));
    totals.tax = bill.number(QStringLiteral("TOTAL_TAX"));
    // A bill saved by the form always has a percentage; one without it was not discounted.
    if (!bill.isNull(QStringLiteral("IDISCOUNT")))
        totals.discountPercent = bill.number(QStringLiteral("IDISCOUNT"));
    totals.discount = bill.number(QStringLiteral("TOTAL_DISCOUNT"));
    totals.allowance = bill.number(QStringLiteral("TOTAL_DISCOUNT2"));
    bill.close();
    return totals;
}

void removeEarlierVouchers(data::Transaction &transaction, const QString &billId)
{
    data::Statement earlier(transaction, kEarlierVouchersSql);
    earlier.bind(QStringLiteral("SOURCE_ID"), billId)
        .bind(QStringLiteral("SOURCE_FLAG"), VoucherTransfer::sourceFlag());
    earlier.open(transaction);
    QStringList numbers;
    while (earlier.next()) {
        const QString number = earlier.text(QStringLiteral("MASTERBILLID"));
        // A row the accounting program has not numbered yet has no lines of its own.
        if (!number.isEmpty())
            numbers.append(number);
    }
    earlier.close();
    data::Statement deleteLines(transaction, kDeleteLinesSql);
    for (const QString &number : numbers) {
        deleteLines.bind(QStringLiteral("MASTERBILLID"), number);
        deleteLines.execute(transaction);
    }
    data::Statement deleteEarlier(transaction, kDeleteEarlierSql);
    deleteEarlier.bind(QStringLiteral("SOURCE_ID"), billId)
        .bind(QStringLiteral("SOURCE_FLAG"), VoucherTransfer::sourceFlag());
    deleteEarlier.execute(transaction);
}

} // namespace

VoucherTransfer::VoucherTransfer(data::Attachment &attachment) : m_attachment(attachment) {}

QString VoucherTransfer::sourceFlag()
{
    return QStringLiteral("H");
}

QString VoucherTransfer::numberPrefix()
{
    return QStringLiteral("T");
}

QString VoucherTransfer::transfer(const QString &billId, const QDate &today)
{
    companions::UnknownBill::refuseImpossible(billId);
    QElapsedTimer waited;
    waited.start();
    m_lastRetries = 0;
    for (;;) {
        // The lock is taken in a transaction of its own that is never committed: a committed lock
        // would leave a new version of the header row behind, and the bill form takes a header
        // whose version changed for a bill another workstation saved meanwhile. Rolled back as it
        // ends, after the transfer's commit, the lock leaves the row as it was.
        data::Transaction lock(m_attachment, data::TransactionKind::ReadWrite);
        data::Transaction transaction(m_attachment, data::TransactionKind::ReadWrite);
        try {
            lockBill(lock, billId);
            const QString number = transferOnce(transaction, billId, today);
            transaction.commit();
            return number;
        } catch (const data::FbError &e) {
            // The transaction rolls back as it ends; a conflict with another transfer runs again.
            if (!e.isLockConflict() || waited.hasExpired(m_conflictWaitMs))
                throw;
            ++m_lastRetries;
        }
    }
}

QString VoucherTransfer::transferOnce(data::Transaction &transaction, const QString &billId,
                                      const QDate &today)
{
    const BillTotals bill = readBill(transaction, billId);
    const QList<VoucherLine> lines = linesOf(bill);
    double debit = 0;
    double credit = 0;
    for (const VoucherLine &line : lines) {
        debit += line.debit;
        credit += line.credit;
    }
    removeEarlierVouchers(transaction, billId);

    data::Statement insertMain(transaction, kInsertMainSql);
    insertMain.bind(QStringLiteral("BILL_DATE"), bill.bookingDate)
        .bind(QStringLiteral("SOURCE_ID"), billId)
        .bind(QStringLiteral("SOURCE_FLAG"), sourceFlag())
        .bind(QStringLiteral("REMARK"), bill.remark)
        .bind(QStringLiteral("DEP_NO"), bill.depNo)
        .bind(QStringLiteral("DEBIT"), debit)
        .bind(QStringLiteral("CREDIT"), credit)
        .bind(QStringLiteral("CHG_DATE"), today.toString(QStringLiteral("yyyy/MM/dd")))
        .bind(QStringLiteral("CHG_USER"), bill.user);
    data::Statement numberUsed(transaction, kNumberUsedSql);
    data::Statement deleteRow(transaction, kDeleteRowSql);
    const QString datePart = numberPrefix() + today.toString(QStringLiteral("yyyyMMdd"));
    QString number;
    qint64 rowId = 0;
    for (;;) {
        insertMain.execute(transaction);
        rowId = insertMain.integer(QStringLiteral("ROW_ID"));
        number = datePart + QStringLiteral("%1").arg(rowId, kNumberDigits, 10, QLatin1Char('0'));
        numberUsed.bind(QStringLiteral("MASTERBILLID"), number).bind(QStringLiteral("ROW_ID"), rowId);
        numberUsed.open(transaction);
        const bool used = numberUsed.next();
        numberUsed.close();
        if (!used)
            break;
        // Another program wrote this number by hand: give the row back and take the next key.
        deleteRow.bind(QStringLiteral("ROW_ID"), rowId);
        deleteRow.execute(transaction);
    }
    data::Statement numberRow(transaction, kNumberRowSql);
    numberRow.bind(QStringLiteral("MASTERBILLID"), number).bind(QStringLiteral("ROW_ID"), rowId);
    numberRow.execute(transaction);

    data::Statement insertLine(transaction, kInsertLineSql);
    int seq = 0;
    for (const VoucherLine &line : lines) {
        insertLine.bind(QStringLiteral("MASTERBILLID"), number)
            .bind(QStringLiteral("SEQ_NO"), ++seq)
            .bind(QStringLiteral("ACC_ID"), line.accId)
            .bind(QStringLiteral("ACC_NAME"), line.accName)
            .bind(QStringLiteral("DEBIT_AMT"), line.debit)
            .bind(QStringLiteral("CREDIT_AMT"), line.credit)
            .bind(QStringLiteral("REMARK"), line.remark)
            .bind(QStringLiteral("DEP_NO"), bill.depNo);
        insertLine.execute(transaction);
    }
    return number;
}

} // namespace tallowick
