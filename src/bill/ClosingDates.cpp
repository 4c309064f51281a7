// Reading the closing dates on the browsing connection.
#include "bill/ClosingDates.h"

#include "data/BrowsingConnection.h"
#include "data/Statement.h"

namespace bill {

ClosingDates::ClosingDates(data::BrowsingConnection &browsing) : m_browsing(browsing) {}

ClosingDates::~ClosingDates() = default;

QString ClosingDates::periodClosingSql()
{
    return QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),6,13) from RDB$RELATIONS ") +
           QStringLiteral("WHERE RDB$RELATION_NAME LIKE 'BKDEP%' ");
}

QString ClosingDates::newBillClosingSql()
{
    return QStringLiteral("select SUBSTR(MAX(RDB$RELATION_NAME),9,16) from RDB$RELATIONS ") +
           QStringLiteral("WHERE RDB$RELATION_NAME LIKE 'TEMPDEP_%' ");
}

QString ClosingDates::costClosingSql()
{
    return QStringLiteral("select MAX(SAL_DATE) from X_DAYACC_MASTER ");
}

std::optional<QString> ClosingDates::fromTableSuffix(const QString &suffix)
{
    // Relation names are padded with blanks; a short name leaves fewer than eight characters.
    const QString digits = suffix.trimmed();
    if (digits.size() < 8)
        return std::nullopt;
    return digits.left(4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
}

QString ClosingDates::firstValue(std::unique_ptr<data::Statement> &statement, const QString &sql)
{
    if (!statement)
        statement = m_browsing.prepare(sql);
    // The kept read transaction is read committed: a closing committed elsewhere is seen now.
    statement->open(m_browsing.readTransaction());
    QString value;
    if (statement->next())
        value = statement->value(0).toString();
    statement->close();
    return value;
}

std::optional<QString> ClosingDates::periodClosing()
{
    return fromTableSuffix(firstValue(m_period, periodClosingSql()));
}

std::optional<QString> ClosingDates::newBillClosing()
{
    return fromTableSuffix(firstValue(m_newBill, newBillClosingSql()));
}

std::optional<QString> ClosingDates::costClosing()
{
    const QString date = firstValue(m_cost, costClosingSql()).trimmed();
    if (date.size() != 10)
        return std::nullopt;
    return date;
}

} // namespace bill
