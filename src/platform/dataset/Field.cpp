// One field of a data set: definition, conversions and typed access to the current row.
#include "platform/dataset/Field.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/text/Big5.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Converts values on their way into and out of a field; the field itself holds only its
// definition, and the value lives in the data set. On the way in, setValue() passes through
// converted(), which yields the field's own type or null, and hands the result to the data set. On
// the way out, the typed readers fetch the value from the data set and pass it to textOf(),
// floatOf() and their siblings, which rely on that type. Null is the one form of "no value": blank
// text becomes null when assigned to a number or boolean field, and null reads back as "", 0 or
// false.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// "True", "t", "FALSE", "f"...: the start of either word, in any case.
bool parseBoolean(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = !t.isEmpty();
    // The word must start with the text, so "Tr" is true while "truex", "yes" and "1" are refused.
    // Every word starts with the empty text, which is why *ok is tested first.
    if (*ok && QStringLiteral("true").startsWith(t, Qt::CaseInsensitive))
        return true;
    if (*ok && QStringLiteral("false").startsWith(t, Qt::CaseInsensitive))
        return false;
    *ok = false;
    return false;
}

// Values of these types are parsed as text, where blank means null; other types go through
// QVariant's own number conversion.
bool isTextVariant(const QVariant &value)
{
    const int id = value.typeId();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

} // namespace

// Only text keeps a width, and a negative one becomes 0, no limit. m_index and m_slot stay -1
// until FieldSet::renumber() assigns them.
Field::Field(ClientDataSet *dataSet, const QString &name, FieldType type, int size, bool calculated,
             bool persistent)
    : m_dataSet(dataSet), m_name(name), m_type(type),
      m_size(type == FieldType::String ? std::max(size, 0) : 0), m_calculated(calculated),
      m_persistent(persistent)
{
}

void Field::setDisplayFormat(const QString &pattern)
{
    // Checked before anything changes, so a refused pattern leaves the former format in place.
    if (!NumberFormat::isValid(pattern))
        throw DataSetError(QStringLiteral("Display format %1 of field %2 is not a number format")
                               .arg(quoted(pattern), quoted(m_name)));
    if (pattern == m_displayFormat)
        return;
    m_displayFormat = pattern;
    m_dataSet->notifyFieldDisplayChanged(this);
}

void Field::setDisplayLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    m_dataSet->notifyFieldDisplayChanged(this);
}

QVariant Field::value() const
{
    return m_dataSet->currentValue(this);
}

QVariant Field::storedValue() const
{
    return m_dataSet->storedValue(this);
}

void Field::setValue(const QVariant &value)
{
    // Conversion comes first: if it throws, the data set never sees the assignment.
    m_dataSet->assign(this, converted(value, true));
}

QString Field::textOf(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (m_type) {
    case FieldType::String:
        return value.toString();
    case FieldType::Float:
        return NumberFormat::plain(value.toDouble());
    case FieldType::Integer:
        return QString::number(value.toInt());
    case FieldType::Boolean:
        // parseBoolean() reads both words back, so the text can be assigned again.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

QString Field::displayTextOf(const QVariant &value) const
{
    if (value.isNull())
        return {};
    // Integers take the same path as floats; a double holds every 32-bit integer exactly.
    if ((m_type == FieldType::Float || m_type == FieldType::Integer) && !m_displayFormat.isEmpty())
        return NumberFormat::format(value.toDouble(), m_displayFormat);
    return textOf(value);
}

double Field::floatOf(const QVariant &value) const
{
    if (value.isNull())
        return 0;
    switch (m_type) {
    case FieldType::String: {
        bool ok = false;
        const QString text = value.toString();
        // QString reads numbers in the C locale whatever the user's settings: "1.5" is read, "1,5"
        // throws.
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw DataSetError(
                QStringLiteral("%1 is not a valid number (field %2)").arg(quoted(text), quoted(m_name)));
        return d;
    }
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Integer:
        return value.toInt();
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    }
    return 0;
}

int Field::integerOf(const QVariant &value) const
{
    if (value.isNull())
        return 0;
    switch (m_type) {
    case FieldType::String: {
        bool ok = false;
        const QString text = value.toString();
        // Text must be a whole number: "12" is read, "12.0" throws, although a Float field holding
        // 12.0 gives 12.
        const int i = text.trimmed().toInt(&ok);
        if (!ok)
            throw DataSetError(
                QStringLiteral("%1 is not a valid integer (field %2)").arg(quoted(text), quoted(m_name)));
        return i;
    }
    case FieldType::Float: {
        const double rounded = std::round(value.toDouble()); // halves away from zero
        // Casting a double outside the int range is undefined, so the range is tested on the
        // rounded value: 2147483647.4 passes as 2147483647, while 2147483647.5 rounds to
        // 2147483648 and throws. Written as a negated "inside" test, it also catches NaN, for
        // which every comparison is false.
        if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
            throw DataSetError(QStringLiteral("%1 is out of the integer range (field %2)")
                                   .arg(NumberFormat::plain(value.toDouble()), quoted(m_name)));
        return int(rounded);
    }
    case FieldType::Integer:
        return value.toInt();
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    }
    return 0;
}

bool Field::booleanOf(const QVariant &value) const
{
    if (value.isNull())
        return false;
    switch (m_type) {
    case FieldType::String: {
        bool ok = false;
        // Text is read as a word, not as a number, so "1" throws here while the number 1 in an
        // Integer field is true.
        const bool b = parseBoolean(value.toString(), &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("%1 is not a valid boolean (field %2)")
                                   .arg(quoted(value.toString()), quoted(m_name)));
        return b;
    }
    case FieldType::Float:
        return value.toDouble() != 0;
    case FieldType::Integer:
        return value.toInt() != 0;
    case FieldType::Boolean:
        return value.toBool();
    }
    return false;
}

QString Field::convertedText(const QString &text, bool assigned) const
{
    if (!assigned)
        return text;
    // Refused rather than replaced, and before the width is measured, so only text that Big5 can
    // encode is measured and cut.
    if (!Big5::canEncode(text))
        throw DataSetError(QStringLiteral("Field %1 cannot hold the character %2: it has no Big5 form")
                               .arg(quoted(m_name), quoted(Big5::firstUnencodable(text))));
    // With a width of 5, three characters of two bytes each measure 6 and are cut to two
    // characters, 4 bytes, as half a character cannot be kept.
    if (m_size > 0 && Big5::byteWidth(text) > m_size)
        return Big5::truncateToWidth(text, m_size);
    return text;
}

QVariant Field::converted(const QVariant &value, bool assigned) const
{
    if (value.isNull())
        return {};
    const int id = value.typeId();
    // Loaded values mostly come with the field's type already: keep them as they are.
    if (!assigned && m_type == FieldType::String && id == QMetaType::QString)
        return static_cast<const QString *>(value.constData())->isEmpty() ? QVariant() : value;
    switch (m_type) {
    case FieldType::String: {
        const QString text = convertedText(value.toString(), assigned);
        // An empty text is stored as null, so a String field does not hold both forms of
        // "nothing".
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Float: {
        if (id == QMetaType::Double)
            return value;
        bool ok = false;
        const double d =
            isTextVariant(value) ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        // Tested before ok, because parsing a blank text fails and would otherwise be reported as
        // an invalid number.
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return {};
        // "nan" and "inf" read as numbers, but no amount, price or quantity is one.
        if (!ok || (isTextVariant(value) && !std::isfinite(d)))
            throw DataSetError(QStringLiteral("%1 is not a valid number for field %2")
                                   .arg(quoted(value.toString()), quoted(m_name)));
        return d;
    }
    case FieldType::Integer: {
        if (id == QMetaType::Int)
            return value;
        if (isTextVariant(value)) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            bool ok = false;
            // Assigned text is not rounded: "2.5" is refused, while the double 2.5 takes the path
            // below and becomes 3.
            const int i = text.toInt(&ok);
            if (!ok)
                throw DataSetError(QStringLiteral("%1 is not a valid integer for field %2")
                                       .arg(quoted(text), quoted(m_name)));
            return i;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Halves go away from zero, as in integerOf(): 2.5 gives 3 and -2.5 gives -3. The negated
        // range test again refuses NaN along with values an int cannot hold.
        const double rounded = std::round(d);
        if (!ok ||
            !(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
            throw DataSetError(QStringLiteral("%1 is not a valid integer for field %2")
                                   .arg(quoted(value.toString()), quoted(m_name)));
        return int(rounded);
    }
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return value;
        if (isTextVariant(value)) {
            if (value.toString().trimmed().isEmpty())
                return {};
            bool ok = false;
            const bool b = parseBoolean(value.toString(), &ok);
            if (!ok)
                throw DataSetError(QStringLiteral("%1 is not a valid boolean for field %2")
                                       .arg(quoted(value.toString()), quoted(m_name)));
            return b;
        }
        bool ok = false;
        // Any other type counts as a number: 0 is false, everything else true.
        const double d = value.toDouble(&ok);
        if (!ok)
            throw DataSetError(QStringLiteral("%1 is not a valid boolean for field %2")
                                   .arg(quoted(value.toString()), quoted(m_name)));
        return d != 0;
    }
    }
    return {};
}

} // namespace platform
