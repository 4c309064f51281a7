// The traces closings leave in the database, read afresh at every call so that a closing made
// meanwhile by another program counts at once: a period closing is a table BKDEPyyyymmdd, a closing
// for the dates of new bills a table TEMPDEP_yyyymmdd (the greatest name counts), and the daily
// cost closing the greatest SAL_DATE of X_DAYACC_MASTER.
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace data {
class BrowsingConnection;
class Statement;
} // namespace data

namespace bill {

class ClosingDates
{
public:
    explicit ClosingDates(data::BrowsingConnection &browsing);
    ~ClosingDates();
    ClosingDates(const ClosingDates &) = delete;
    ClosingDates &operator=(const ClosingDates &) = delete;

    // The fixed statements, as written.
    static QString periodClosingSql();  // BKDEP
    static QString newBillClosingSql(); // TEMPDEP_
    static QString costClosingSql();    // X_DAYACC_MASTER

    // "YYYY/MM/DD", or nothing when no such table exists or its name has no eight date digits.
    std::optional<QString> periodClosing();
    std::optional<QString> newBillClosing();
    // MAX(SAL_DATE) when, blanks trimmed, it has exactly ten characters.
    std::optional<QString> costClosing();

    // The eight characters after a closing table's prefix, rewritten "YYYY/MM/DD".
    static std::optional<QString> fromTableSuffix(const QString &suffix);

private:
    QString firstValue(std::unique_ptr<data::Statement> &statement, const QString &sql);

    data::BrowsingConnection &m_browsing;
    std::unique_ptr<data::Statement> m_period;
    std::unique_ptr<data::Statement> m_newBill;
    std::unique_ptr<data::Statement> m_cost;
};

} // namespace bill
