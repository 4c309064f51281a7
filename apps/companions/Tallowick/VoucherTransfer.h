// The transfer of a consignment-return bill to accounting: the bill becomes a voucher, one ACC_MAIN
// row (its own voucher number, SOURCE_ID = the bill number, SOURCE_FLAG "H", a summary, the
// transfer date and the bill's department) and its ACC_MAST lines, balanced:
//
//   debit  2171 應付帳款  the total less the discount and the allowance (the bill's amount due:
//                        the payable goes down by what the supplier owes back)
//   credit 5121 進貨退出  the total less the tax
//   credit 1247 進項稅額  the tax, when there is any
//   debit  5122 進貨折讓  the discount (TOTAL_DISCOUNT, what IDISCOUNT takes off), when there is any
//   debit  5122 進貨折讓  the allowance (TOTAL_DISCOUNT2), when there is any
//
// A negative amount goes to the other side of its line.
//
// Everything happens in one transaction. A bill transferred before loses its earlier voucher (its
// ACC_MAIN rows and their lines) in the same transaction, so a re-transfer leaves exactly one.
//
// Voucher numbers are "T" + the transfer date (yyyyMMdd) + the ACC_MAIN row's generated key, at
// least six digits. The key comes from the table's identity generator, which never hands out a
// value twice, so two transfers running at once cannot get the same number; a number that some
// other program has already written is passed over. Two transfers of the same bill at once are
// put one after the other by locking the bill's header row in a transaction that is rolled back
// after the transfer's commit (so the row keeps its version); the second waits for the first to
// end, or meets a lock conflict and runs again, and replaces the first one's voucher.
#pragma once

#include <QDate>
#include <QString>

namespace data {
class Attachment;
class Transaction;
} // namespace data

namespace tallowick {

struct VoucherLine
{
    QString accId;
    QString accName;
    double debit = 0;
    double credit = 0;
    QString remark;
};

class VoucherTransfer
{
public:
    explicit VoucherTransfer(data::Attachment &attachment);

    static QString sourceFlag();   // "H"
    static QString numberPrefix(); // "T"

    // Makes the voucher of billId dated `today` and returns its number. Throws
    // companions::UnknownBill when there is no such bill, data::FbError for a database error (the
    // database is then as it was). Conflicts with other transfers are retried for conflictWaitMs().
    QString transfer(const QString &billId, const QDate &today = QDate::currentDate());

    int conflictWaitMs() const { return m_conflictWaitMs; }
    void setConflictWaitMs(int ms) { m_conflictWaitMs = ms; }
    // How many times the last transfer ran again after a conflict.
    int lastRetries() const { return m_lastRetries; }

private:
    QString transferOnce(data::Transaction &transaction, const QString &billId, const QDate &today);

    data::Attachment &m_attachment;
    int m_conflictWaitMs = 60000;
    int m_lastRetries = 0;
};

} // namespace tallowick
