// The bills of a month with their voucher state, in bill-number order, so that a clerk can
// confirm which bills accounting has received.
#pragma once

#include "Pellanor/SentBill.h"

#include <QList>

namespace data {
class Attachment;
}

namespace pellanor {

class SendCheckList
{
public:
    // month is "YYYY/MM"; anything else throws std::invalid_argument. Throws data::FbError.
    static QList<SentBill> read(data::Attachment &attachment, const QString &month);
    static bool isMonth(const QString &month);
    // One line per bill: number, date, supplier code, supplier name, total, voucher (or "-"),
    // separated by tabs; then a line "N bills, T transferred, U not transferred".
    static QString listing(const QList<SentBill> &bills);
};

} // namespace pellanor
