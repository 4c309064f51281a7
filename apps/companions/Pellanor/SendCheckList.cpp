// Reading the send check's bills.
#include "Pellanor/SendCheckList.h"

#include "data/Statement.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace pellanor {

namespace {

// A bill with several voucher rows appears once per row; the first row counts.
const QString kBillsSql =
    QStringLiteral("SELECT M.MASTERBILLID, M.BILL_DATE, M.PROVIDER_ID, M.PROVIDER_NAME, M.TOTAL_MONEY, "
                   "A.MASTERBILLID AS VOUCHER_ID, A.CHG_DATE AS VOUCHER_DATE FROM INSTORAGEBK_MASTER M "
                   "LEFT JOIN ACC_MAIN A ON A.SOURCE_ID = M.MASTERBILLID AND A.SOURCE_FLAG = 'H' "
                   "WHERE M.BILL_DATE STARTING WITH :MONTH ORDER BY M.MASTERBILLID, A.ROW_ID");

} // namespace

bool SendCheckList::isMonth(const QString &month)
{
    // The month needs two digits and must lie in 01 to 12: "2024/05" matches, "2024/5" and
    // "2024/13" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}/(0[1-9]|1[0-2])$"));
    return pattern.match(month).hasMatch();
}

// Copies the month's bills into a list that can be used after the transaction has ended. The month
// is checked before the database is touched.
QList<SentBill> SendCheckList::read(data::Attachment &attachment, const QString &month)
{
    if (!isMonth(month))
        throw std::invalid_argument(QStringLiteral("\"%1\" is not a month YYYY/MM").arg(month).toStdString());
    data::Transaction transaction(attachment, data::TransactionKind::ReadOnly);
    data::Statement bills(transaction, kBillsSql);
    // The slash completes the prefix: "2024/05" is bound as "2024/05/", which matches a bill date
    // such as "2024/05/17".
    bills.bind(QStringLiteral("MONTH"), month + u'/');
    bills.open(transaction);
    QList<SentBill> result;
    QSet<QString> seen;
    while (bills.next()) {
        const QString billId = bills.text(QStringLiteral("MASTERBILLID"));
        // The join repeats a bill for each of its voucher rows. The query sorts them by ROW_ID
        // within the bill, so the row kept is the one with the lowest, and its voucher is the one
        // shown. The set only detects repeats, while the list keeps the bill-number order.
        if (seen.contains(billId))
            continue;
        seen.insert(billId);
        result.append({billId, bills.text(QStringLiteral("BILL_DATE")),
                       bills.text(QStringLiteral("PROVIDER_ID")), bills.text(QStringLiteral("PROVIDER_NAME")),
                       bills.number(QStringLiteral("TOTAL_MONEY")), bills.text(QStringLiteral("VOUCHER_ID")),
                       bills.text(QStringLiteral("VOUCHER_DATE"))});
    }
    bills.close();
    transaction.commit();
    return result;
}

// Counts the transferred bills while writing the lines and derives the rest by subtraction, so the
// two figures add up to the total: three bills with one voucher end in "3 bills, 1 transferred, 2
// not transferred". An empty list gives just the closing line, with zeros.
QString SendCheckList::listing(const QList<SentBill> &bills)
{
    QString text;
    int transferred = 0;
    for (const SentBill &b : bills) {
        transferred += b.transferred() ? 1 : 0;
        // Amounts are written without decimals, and "-" keeps the voucher column filled for a bill
        // that has none.
        text += QStringList{b.billId,
                            b.billDate,
                            b.providerId,
                            b.providerName,
                            QString::number(b.totalMoney, 'f', 0),
                            b.transferred() ? b.voucherId : QStringLiteral("-")}
                    .join(u'\t') +
                u'\n';
    }
    text += QStringLiteral("%1 bills, %2 transferred, %3 not transferred\n")
                .arg(QString::number(bills.size()), QString::number(transferred),
                     QString::number(bills.size() - transferred));
    return text;
}

} // namespace pellanor
