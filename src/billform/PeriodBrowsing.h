// The month being browsed: the month menu's entries turn `period` ("YYYY/MM") into another month,
// and the period query reloads the header list with the bills of that month.
#pragma once

#include <QDate>
#include <QString>

namespace data {
class BillDataSets;
}
namespace settings {
struct BillSettings;
}

namespace billform {

class DrovemarleViewState;

class PeriodBrowsing
{
public:
    // "01" … "12": the year of period kept, the month replaced.
    static QString withMonth(const QString &period, int month);
    // "本月": the month of the given day.
    static QString currentMonth(const QDate &today);
    // "上年度" and "次年度": the year (first four characters) one down or up, at least four digits,
    // zero-padded, followed by the unchanged month part (characters five to seven, "/MM").
    static QString priorYear(const QString &period);
    static QString nextYear(const QString &period);

    // The period query: clears the list-loaded flag, closes the line list and the header list,
    // opens the bills of the bill kind whose BILL_DATE begins with settings.period (both bound)
    // newest number first, and shows the period in the period label. A database error ends it
    // with the layer's message; the list then stays closed.
    static void periodQuery(data::BillDataSets &dataSets, const settings::BillSettings &settings,
                            DrovemarleViewState &view);
    // A month menu entry: settings.period becomes period, then the period query runs.
    static void browse(data::BillDataSets &dataSets, settings::BillSettings &settings,
                       DrovemarleViewState &view, const QString &period);
};

} // namespace billform
