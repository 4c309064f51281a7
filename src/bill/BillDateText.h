// Bill dates as the clerk types them and as bills store them. The entry box MaskEdit1 holds what
// was typed through its mask ("2006/03/09", "2006/ 3/ 9", blanks as spaces or '_'); a bill stores
// "YYYY/MM/DD". Reading a typed date is the workstation's short date format, fixed "yyyy/MM/dd".
#pragma once

#include <QDate>
#include <QString>

namespace bill {

class BillDateText
{
public:
    // The date in a typed text: year, month and day separated by "/", blanks around the parts
    // allowed; an invalid QDate when the text is no date.
    static QDate parse(const QString &typed);
    // The typed date as "YYYY/MM/DD". Throws platform::DataSetError "'<text>' is not a valid
    // date" when it is none.
    static QString toBillDate(const QString &typed);
    // The typed date; throws the same error as toBillDate() when it is none.
    static QDate toDate(const QString &typed);
    static QString format(const QDate &date); // "YYYY/MM/DD"
};

} // namespace bill
