// The layout of a bill number: the bill date, in modes 1 and 2 the store code, and the day's
// sequence written with at least four digits.
//
//   mode 0        YYYYMMDD + N        200603090001
//   modes 1, 2    YYMMDD + store + N  060309A10001
//
// A mode without a layout of its own (any other value) numbers as mode 0 does: the number stays
// unique and never empty.
#pragma once

#include <QString>

namespace bill {

class BillNumberLayout
{
public:
    // MASTERBILLID holds 20 characters.
    static int maxLength() { return 20; }

    // What comes before the sequence, from a "YYYY/MM/DD" date.
    static QString prefix(int mode, const QString &storeId, const QString &billDate);
    // The sequence, at least four digits ("%.4d": 1 gives 0001, 10000 gives 10000).
    static QString sequenceText(qint64 sequence);
    static QString format(int mode, const QString &storeId, const QString &billDate, qint64 sequence);
    // The sequence of a number made with this prefix, or 0 when number is not one (another
    // prefix, or not only digits after it).
    static qint64 sequenceOf(const QString &number, const QString &prefix);
};

} // namespace bill
