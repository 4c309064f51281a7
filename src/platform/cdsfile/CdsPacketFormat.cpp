// How types and values are spelled in an XML data packet.
#include "platform/cdsfile/CdsPacketFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// parse() and format() share these formats, so a change here alters both what is read and what is
// written.
const QString kDateFormat = QStringLiteral("yyyyMMdd");
// The milliseconds follow the seconds without a separator: 250 ms after 08:30:05 is written
// "08:30:05250".
const QString kTimeFormat = QStringLiteral("HH:mm:sszzz");
const QString kTimeFormatNoMs = QStringLiteral("HH:mm:ss");

// A whole number from a value of any numeric kind or its text; nothing for fractions and text.
std::optional<qlonglong> wholeNumber(const QVariant &value)
{
    bool ok = false;
    switch (value.metaType().id()) {
    // QVariant would turn true into 1 without complaint, so booleans are refused here and do not
    // pass as whole numbers.
    case QMetaType::Bool:
        return std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The size is checked before the cast, because casting a double outside the range of
        // qlonglong is undefined. The limit lies a little below 2^63, about 9.22e18. So 3.0
        // passes, while 3.5, NaN and the infinities give nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return qlonglong(d);
    }
    case QMetaType::QString: {
        // Base 10 keeps out prefixed forms such as "0x10". The text "1.0" is refused even though
        // the double 1.0 is accepted, and a number too large for qlonglong clears ok.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? std::optional(n) : std::nullopt;
    }
    default: {
        const qlonglong n = value.toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    }
}

QVariant toBoolean(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Ignoring case lets the "TRUE" and "FALSE" written by format() be read back.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            return false;
        // Other texts stop here. If they fell through to wholeNumber(), "01" would be read as 1
        // and so as true.
        return {};
    }
    // A numeric 1.0 becomes true and 0 becomes false, while 2 and 0.5 give an invalid QVariant.
    const std::optional<qlonglong> n = wholeNumber(value);
    if (n && (*n == 0 || *n == 1))
        return *n == 1;
    return {};
}

QVariant toFloat(const QVariant &value)
{
    bool ok = false;
    double d = 0;
    // Without this, QVariant would convert a boolean to 1 or 0.
    if (value.metaType().id() == QMetaType::Bool)
        return {};
    if (value.metaType().id() == QMetaType::QString)
        d = value.toString().trimmed().toDouble(&ok); // C locale: "1.5", "2E-3"
    else
        d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? QVariant(d) : QVariant();
}

QVariant toDate(const QVariant &value)
{
    // A default QDate is invalid, so a value of a kind not listed below gives an invalid QVariant.
    // A date and time loses its time part.
    QDate date;
    // Texts are expected in ISO form here, such as "2024-03-05". The packet's own "20240305" is
    // handled by parse().
    if (value.metaType().id() == QMetaType::QString)
        date = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
    else if (value.metaType().id() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.metaType().id() == QMetaType::QDate)
        date = value.toDate();
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant toTime(const QVariant &value)
{
    // Only a text or a QTime is accepted. Unlike toDate(), this does not take the matching part
    // out of a QDateTime.
    QTime time;
    if (value.metaType().id() == QMetaType::QString)
        time = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    else if (value.metaType().id() == QMetaType::QTime)
        time = value.toTime();
    return time.isValid() ? QVariant(time) : QVariant();
}

QVariant toDateTime(const QVariant &value)
{
    // A plain date becomes the start of that day in local time. A text or a QDateTime keeps its
    // time, including milliseconds.
    QDateTime dateTime;
    if (value.metaType().id() == QMetaType::QString)
        dateTime = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    else if (value.metaType().id() == QMetaType::QDateTime)
        dateTime = value.toDateTime();
    else if (value.metaType().id() == QMetaType::QDate)
        dateTime = value.toDate().startOfDay();
    return dateTime.isValid() ? QVariant(dateTime) : QVariant();
}

} // namespace

std::optional<CdsFieldType> CdsPacketFormat::typeFromName(const QString &fieldType, const QString &subType)
{
    // Lower-casing makes the comparison ignore case, so the "dateTime" given by nameOfType()
    // matches "datetime" below.
    const QString t = fieldType.toLower();
    if (t == QLatin1String("string") || t == QLatin1String("string.uni"))
        return CdsFieldType::String;
    // The integer kinds up to four bytes share one type. nameOfType() returns "i4" for it, so the
    // original, possibly narrower, name is not kept.
    if (t == QLatin1String("i1") || t == QLatin1String("i2") || t == QLatin1String("i4") ||
        t == QLatin1String("ui1") || t == QLatin1String("ui2") || t == QLatin1String("ui4"))
        return CdsFieldType::Integer;
    if (t == QLatin1String("i8"))
        return CdsFieldType::LargeInt;
    // Fixed-point types are held as double as well, and nameOfType() gives "r8" for them.
    if (t == QLatin1String("r4") || t == QLatin1String("r8") || t == QLatin1String("fixed") ||
        t == QLatin1String("fixedfmt"))
        return CdsFieldType::Float;
    if (t == QLatin1String("boolean"))
        return CdsFieldType::Boolean;
    if (t == QLatin1String("date"))
        return CdsFieldType::Date;
    if (t == QLatin1String("time"))
        return CdsFieldType::Time;
    if (t == QLatin1String("datetime") || t == QLatin1String("sqldatetime"))
        return CdsFieldType::DateTime;
    Q_UNUSED(subType)
    return std::nullopt;
}

QString CdsPacketFormat::nameOfType(CdsFieldType type)
{
    // Each name returned must be one that typeFromName() maps back to the same type, or a written
    // file could not be read again.
    switch (type) {
    case CdsFieldType::String:
        return QStringLiteral("string");
    case CdsFieldType::Integer:
        return QStringLiteral("i4");
    case CdsFieldType::LargeInt:
        return QStringLiteral("i8");
    case CdsFieldType::Float:
        return QStringLiteral("r8");
    case CdsFieldType::Boolean:
        return QStringLiteral("boolean");
    case CdsFieldType::Date:
        return QStringLiteral("date");
    case CdsFieldType::Time:
        return QStringLiteral("time");
    case CdsFieldType::DateTime:
        return QStringLiteral("dateTime");
    }
    return {};
}

QString CdsPacketFormat::describe(CdsFieldType type)
{
    switch (type) {
    case CdsFieldType::String:
        return QStringLiteral("text");
    case CdsFieldType::Integer:
        return QStringLiteral("integer");
    case CdsFieldType::LargeInt:
        return QStringLiteral("large integer");
    case CdsFieldType::Float:
        return QStringLiteral("number");
    case CdsFieldType::Boolean:
        return QStringLiteral("boolean");
    case CdsFieldType::Date:
        return QStringLiteral("date");
    case CdsFieldType::Time:
        return QStringLiteral("time");
    case CdsFieldType::DateTime:
        return QStringLiteral("date and time");
    }
    return {};
}

QVariant CdsPacketFormat::parse(CdsFieldType type, const QString &text)
{
    switch (type) {
    case CdsFieldType::String:
        // The text is kept exactly, spaces included. An empty attribute is therefore an empty
        // text, whereas for the other types an empty text does not fit and gives an invalid
        // QVariant.
        return text;
    case CdsFieldType::Integer:
    case CdsFieldType::LargeInt:
    case CdsFieldType::Float:
    case CdsFieldType::Boolean:
        // The text takes the string branches of the conversion helpers, which trim it first. Dates
        // and times below are matched untrimmed.
        return convert(type, text);
    case CdsFieldType::Date: {
        const QDate date = QDate::fromString(text, kDateFormat);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case CdsFieldType::Time: {
        QTime time = QTime::fromString(text, kTimeFormat);
        // Times without milliseconds, such as "08:30:05", are accepted on reading, though format()
        // always writes the milliseconds.
        if (!time.isValid())
            time = QTime::fromString(text, kTimeFormatNoMs);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    case CdsFieldType::DateTime: {
        // "20240305T08:30:05250" is split at the T into "20240305" and "08:30:05250". Parsing each
        // half by its own type lets the time part use both spellings too.
        const qsizetype t = text.indexOf(QLatin1Char('T'));
        if (t < 0)
            return {};
        const QVariant date = parse(CdsFieldType::Date, text.left(t));
        const QVariant time = parse(CdsFieldType::Time, text.mid(t + 1));
        if (!date.isValid() || !time.isValid())
            return {};
        return QDateTime(date.toDate(), time.toTime());
    }
    }
    return {};
}

std::optional<QString> CdsPacketFormat::format(CdsFieldType type, const QVariant &value)
{
    // Converting first lets a value of another type through if it fits, such as the text "12" for
    // an Integer. A null gives nothing, just like a value that does not fit, so a caller that must
    // tell them apart has to check for null beforehand.
    const QVariant v = convert(type, value);
    if (!v.isValid())
        return std::nullopt;
    switch (type) {
    case CdsFieldType::String:
        return v.toString();
    case CdsFieldType::Integer:
    case CdsFieldType::LargeInt:
        return QString::number(v.toLongLong());
    case CdsFieldType::Float:
        // The shortest digits that give back the same double are written, so toFloat() restores
        // the value exactly.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case CdsFieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CdsFieldType::Date:
        return v.toDate().toString(kDateFormat);
    case CdsFieldType::Time:
        return v.toTime().toString(kTimeFormat);
    case CdsFieldType::DateTime: {
        const QDateTime dateTime = v.toDateTime();
        // Date and time are written as the value shows them, without a time zone, in the form that
        // parse() splits at the T.
        return dateTime.date().toString(kDateFormat) + QLatin1Char('T') +
               dateTime.time().toString(kTimeFormat);
    }
    }
    return std::nullopt;
}

QVariant CdsPacketFormat::convert(CdsFieldType type, const QVariant &value)
{
    // A null gives the same invalid result as a failed conversion. That is why the typed accessors
    // of CdsFile test for null before they call this.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case CdsFieldType::String:
        // The field's width is not considered here, as only the type is passed in.
        return value.canConvert<QString>() ? QVariant(value.toString()) : QVariant();
    case CdsFieldType::Integer: {
        const std::optional<qlonglong> n = wholeNumber(value);
        // The range is checked before narrowing to int, so 3000000000 gives an invalid QVariant
        // instead of a wrapped number.
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return {};
        return int(*n);
    }
    case CdsFieldType::LargeInt: {
        const std::optional<qlonglong> n = wholeNumber(value);
        return n ? QVariant(*n) : QVariant();
    }
    case CdsFieldType::Float:
        return toFloat(value);
    case CdsFieldType::Boolean:
        return toBoolean(value);
    case CdsFieldType::Date:
        return toDate(value);
    case CdsFieldType::Time:
        return toTime(value);
    case CdsFieldType::DateTime:
        return toDateTime(value);
    }
    return {};
}

} // namespace platform
