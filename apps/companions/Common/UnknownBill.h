// The error of a companion asked about a bill number that no bill has.
#pragma once

#include "platform/text/Big5.h"

#include <QString>
#include <stdexcept>

namespace companions {

class UnknownBill : public std::runtime_error
{
public:
    explicit UnknownBill(const QString &billId)
        : std::runtime_error(message(billId).toStdString()), m_billId(billId)
    {
    }
    const QString &billId() const { return m_billId; }
    // Throws UnknownBill for a number no bill can have: longer than a bill number, or with a
    // character the database cannot hold. The database would refuse it as a parameter with a
    // truncation or transliteration error instead of finding no bill.
    static void refuseImpossible(const QString &billId)
    {
        constexpr int kBillNumberLength = 20; // INSTORAGEBK_MASTER.MASTERBILLID
        if (billId.size() > kBillNumberLength || !platform::Big5::canEncode(billId))
            throw UnknownBill(billId);
    }
    // "找不到單據 <number>" (an empty number is named as such).
    static QString message(const QString &billId)
    {
        return billId.isEmpty() ? QStringLiteral("找不到單據: 未給單據編號")
                                : QStringLiteral("找不到單據 %1").arg(billId);
    }

private:
    QString m_billId;
};

} // namespace companions
