// Bill number layouts.
#include "bill/BillNumberLayout.h"

namespace bill {

QString BillNumberLayout::prefix(int mode, const QString &storeId, const QString &billDate)
{
    // The parts are cut at fixed positions, so the date must be padded: "2006/03/09" gives "2006",
    // "06", "03" and "09", while "2006/3/9" would give shifted parts.
    const QString yyyy = billDate.mid(0, 4);
    const QString yy = billDate.mid(2, 2);
    const QString mm = billDate.mid(5, 2);
    const QString dd = billDate.mid(8, 2);
    if (mode == 1 || mode == 2)
        return yy + mm + dd + storeId;
    return yyyy + mm + dd;
}

QString BillNumberLayout::sequenceText(qint64 sequence)
{
    return QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

QString BillNumberLayout::format(int mode, const QString &storeId, const QString &billDate, qint64 sequence)
{
    return prefix(mode, storeId, billDate) + sequenceText(sequence);
}

qint64 BillNumberLayout::sequenceOf(const QString &number, const QString &prefix)
{
    if (!number.startsWith(prefix))
        return 0;
    // With prefix "20060309", number "200603090012" leaves "0012", which is returned as 12.
    const QString rest = number.mid(prefix.size());
    if (rest.isEmpty())
        return 0;
    for (const QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    // A run of digits too long for qint64 clears ok and so counts as no sequence, like a foreign
    // number.
    const qint64 sequence = rest.toLongLong(&ok);
    return ok ? sequence : 0;
}

} // namespace bill
