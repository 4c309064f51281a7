// Reading typed bill dates.
#include "bill/BillDateText.h"

#include "platform/dataset/DataSetError.h"

#include <QRegularExpression>

namespace bill {

QDate BillDateText::parse(const QString &typed)
{
    QString text = typed;
    // A mask position left blank may arrive as '_'. As a space it is absorbed by the "\s*" around
    // each part, so "2006/_3/_9" is read as 2006, 3 and 9.
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*/\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern tests only the shape. "2006/13/40" matches it, but QDate then yields an invalid
    // date, which callers see as they see no match.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate BillDateText::toDate(const QString &typed)
{
    const QDate date = parse(typed);
    if (!date.isValid())
        throw platform::DataSetError(QStringLiteral("'%1' is not a valid date").arg(typed));
    return date;
}

QString BillDateText::toBillDate(const QString &typed)
{
    return format(toDate(typed));
}

QString BillDateText::format(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace bill
