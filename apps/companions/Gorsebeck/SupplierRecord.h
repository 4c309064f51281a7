// A new supplier as the maintenance window enters it: the PROVIDER columns the bill form reads
// (code, name, tax kind, price choice, cash discount, closing day, account owner) and the contact
// details the printed bill shows.
#pragma once

#include <QString>
#include <optional>

namespace gorsebeck {

struct SupplierRecord
{
    QString providerId;
    QString providerName;
    QString shortName;
    QString uniformNo;
    QString contact;
    QString tel;
    QString address;
    QString taxKind = QStringLiteral("0");   // "0" tax added, "1" tax included, "2" tax-exempt
    QString priceFlag = QStringLiteral("0"); // "0" standard cost .. "3" highest received cost
    std::optional<double> discount;          // IDISCOUNT, payable percentage; none means 100
    QString closeAccDate;                    // day of month as text; empty for the end of the month
    QString accountOwner;                    // PROVIDER_IDAC; empty books the supplier itself
};

} // namespace gorsebeck
