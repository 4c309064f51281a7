// The bill's header, its supplier's address and its lines.
#include "Morvane/BillReportReader.h"

#include "Common/UnknownBill.h"
#include "data/Statement.h"
#include "data/Transaction.h"

namespace morvane {

namespace {

// The left joins keep a bill printable when its supplier or warehouse has no row any more; the
// joined columns are then NULL. The supplier's name comes from the bill itself, but address and
// telephone from the supplier's present row. NULLIF turns a blank warehouse name into NULL, so
// that COALESCE moves on to the name in STOCK_ITEM.
const QString kHeaderSql = QStringLiteral(
    "SELECT M.MASTERBILLID, M.BILL_DATE, M.ACC_DATE, M.PROVIDER_ID, M.PROVIDER_NAME, M.EMPLOYEE_NAME, "
    "M.STOCK_ID, COALESCE(NULLIF(M.STOCK_NAME, ''), S.STOCK_NAME) AS STOCK_NAME, M.TAX_KIND, M.SOURCEID, "
    "M.FR_FLAG, M.NOTE, M.TOTAL_AMT, M.TOTAL_TAX, M.TFREE_AMT, "
    "M.TOTAL_MONEY, M.IDISCOUNT, M.TOTAL_DISCOUNT, M.TOTAL_DISCOUNT2, M.SURPLUS, P.ADDRESS, P.TEL FROM "
    "INSTORAGEBK_MASTER M "
    "LEFT JOIN PROVIDER P ON P.PROVIDER_ID = M.PROVIDER_ID LEFT JOIN STOCK_ITEM S ON S.STOCK_ID = M.STOCK_ID "
    "WHERE M.MASTERBILLID = :MASTERBILLID");
// ROW_ID settles the order of lines with the same KEYINTIME. The order matters, because the
// printout numbers the lines as they arrive.
const QString kLinesSql =
    QStringLiteral("SELECT PROD_ID, PROD_NAME, PROD_SCALE, V_QTY, V_UNIT, V_PRICE, AMT, V_GIVE_QTY, REMARK "
                   "FROM INSTORAGEBK_SUB WHERE MASTERBILLID = :MASTERBILLID ORDER BY KEYINTIME, ROW_ID");

} // namespace

// The number is checked before a transaction is started, and header and lines are then read in the
// same one. The result holds plain values, so the caller may drop the attachment before printing,
// as main.cpp does.
BillReport BillReportReader::read(data::Attachment &attachment, const QString &billId)
{
    companions::UnknownBill::refuseImpossible(billId);
    data::Transaction transaction(attachment, data::TransactionKind::ReadOnly);
    data::Statement header(transaction, kHeaderSql);
    header.bind(QStringLiteral("MASTERBILLID"), billId);
    header.open(transaction);
    if (!header.next())
        throw companions::UnknownBill(billId);
    BillReport report;
    // Taken from the row, not from the argument, so that the printout carries the number as
    // stored.
    report.billId = header.text(QStringLiteral("MASTERBILLID"));
    report.billDate = header.text(QStringLiteral("BILL_DATE"));
    report.accDate = header.text(QStringLiteral("ACC_DATE"));
    report.providerId = header.text(QStringLiteral("PROVIDER_ID"));
    report.providerName = header.text(QStringLiteral("PROVIDER_NAME"));
    report.providerAddress = header.text(QStringLiteral("ADDRESS"));
    report.providerTel = header.text(QStringLiteral("TEL"));
    report.employeeName = header.text(QStringLiteral("EMPLOYEE_NAME"));
    report.stockId = header.text(QStringLiteral("STOCK_ID"));
    report.stockName = header.text(QStringLiteral("STOCK_NAME"));
    report.taxKind = header.text(QStringLiteral("TAX_KIND"));
    report.sourceId = header.text(QStringLiteral("SOURCEID"));
    report.returnMode = header.text(QStringLiteral("FR_FLAG"));
    report.note = header.text(QStringLiteral("NOTE"));
    // The totals are copied as stored; nothing here adds up the lines or compares them with these
    // amounts.
    report.totalAmt = header.number(QStringLiteral("TOTAL_AMT"));
    report.totalTax = header.number(QStringLiteral("TOTAL_TAX"));
    report.taxFree = header.number(QStringLiteral("TFREE_AMT"));
    report.totalMoney = header.number(QStringLiteral("TOTAL_MONEY"));
    // A bill the form saved always has its percentage; an older one without it had no discount.
    if (!header.isNull(QStringLiteral("IDISCOUNT")))
        report.discountPercent = header.number(QStringLiteral("IDISCOUNT"));
    report.discount = header.number(QStringLiteral("TOTAL_DISCOUNT"));
    report.allowance = header.number(QStringLiteral("TOTAL_DISCOUNT2"));
    report.amountDue = header.number(QStringLiteral("SURPLUS"));
    header.close();

    data::Statement lines(transaction, kLinesSql);
    lines.bind(QStringLiteral("MASTERBILLID"), billId);
    lines.open(transaction);
    // A bill without lines is no error: the list stays empty and the bill prints with its header
    // and totals.
    while (lines.next()) {
        BillReportLine line;
        line.prodId = lines.text(QStringLiteral("PROD_ID"));
        line.prodName = lines.text(QStringLiteral("PROD_NAME"));
        line.prodScale = lines.text(QStringLiteral("PROD_SCALE"));
        line.qty = lines.number(QStringLiteral("V_QTY"));
        line.unit = lines.text(QStringLiteral("V_UNIT"));
        line.price = lines.number(QStringLiteral("V_PRICE"));
        line.amount = lines.number(QStringLiteral("AMT"));
        line.giftQty = lines.number(QStringLiteral("V_GIVE_QTY"));
        line.remark = lines.text(QStringLiteral("REMARK"));
        report.lines.append(line);
    }
    lines.close();
    transaction.commit();
    return report;
}

} // namespace morvane
