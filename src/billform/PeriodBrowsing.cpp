// Month arithmetic of the month menu and the period query.
#include "billform/PeriodBrowsing.h"

#include "billform/DrovemarleViewState.h"
#include "records/BillDataSets.h"
#include "settings/BillSettings.h"

namespace billform {

namespace {

// Edits period strings by character position and keeps no state, so the input must already have
// the "YYYY/MM" form. Browsing stores the chosen month in the settings first, because the query
// that follows reads bill kind and period only from there.
QString shiftYear(const QString &period, int by)
{
    const int year = period.left(4).toInt();
    // With "2024/05" and by = -1 this joins "2023" and "/05" into "2023/05"; year 999 would be
    // written "0999".
    return QStringLiteral("%1").arg(year + by, 4, 10, QLatin1Char('0')) + period.mid(4, 3);
}

} // namespace

QString PeriodBrowsing::withMonth(const QString &period, int month)
{
    // The five characters kept include the slash: "2024/05" with month 7 gives "2024/07".
    return period.left(5) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString PeriodBrowsing::currentMonth(const QDate &today)
{
    return today.toString(QStringLiteral("yyyy/MM"));
}

QString PeriodBrowsing::priorYear(const QString &period)
{
    return shiftYear(period, -1);
}

QString PeriodBrowsing::nextYear(const QString &period)
{
    return shiftYear(period, +1);
}

void PeriodBrowsing::periodQuery(data::BillDataSets &dataSets, const settings::BillSettings &settings,
                                 DrovemarleViewState &view)
{
    dataSets.openHeadersOfPeriod(settings.billKind, settings.period);
    view.setPeriodText(settings.period);
}

void PeriodBrowsing::browse(data::BillDataSets &dataSets, settings::BillSettings &settings,
                            DrovemarleViewState &view, const QString &period)
{
    settings.period = period;
    periodQuery(dataSets, settings, view);
}

} // namespace billform
