// What the printed consignment-return bill shows: the header, the supplier's address, the lines in
// entry order and the totals with the discount, the allowance and the amount due, as read from the
// database.
#pragma once

#include <QList>
#include <QString>

namespace morvane {

struct BillReportLine
{
    QString prodId;
    QString prodName;
    QString prodScale;
    double qty = 0;
    QString unit;
    double price = 0;
    double amount = 0;
    double giftQty = 0;
    QString remark;
};

struct BillReport
{
    QString billId;
    QString billDate;
    QString accDate;
    QString providerId;
    QString providerName;
    QString providerAddress;
    QString providerTel;
    QString employeeName;
    QString stockId;
    QString stockName; // the bill's own, or the warehouse's when the bill carries none
    QString taxKind;   // "0" tax added, "1" tax included, "2" tax-exempt
    QString sourceId;
    QString returnMode;
    QString note;
    double totalAmt = 0;
    double totalTax = 0;
    double taxFree = 0;
    double totalMoney = 0;
    double discountPercent = 100; // IDISCOUNT: the percentage of the total to be paid
    double discount = 0;          // TOTAL_DISCOUNT: what the percentage takes off
    double allowance = 0;         // TOTAL_DISCOUNT2
    double amountDue = 0;         // SURPLUS, with its stored sign (a return is negative)
    QList<BillReportLine> lines;
};

} // namespace morvane
