// A client-dataset file in the XML data-packet format: its field list and rows, read and written
// whole, with typed access by field name.
#include "platform/cdsfile/CdsFile.h"

#include "platform/cdsfile/CdsPacketFormat.h"
#include "platform/cdsfile/CdsPacketReader.h"
#include "platform/cdsfile/CdsPacketWriter.h"
#include "platform/text/FileError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <stdexcept>

namespace platform {

// The list is taken as given, with no check for repeated names or missing widths. The path stays
// empty and the encoding keeps its Big5 default.
CdsFile::CdsFile(QList<CdsField> fields) : m_fields(std::move(fields)) {}

CdsFile CdsFile::load(const QString &path)
{
    // Each load gets its own reader, because read() moves the finished file out of it.
    return CdsPacketReader(path).read();
}

void CdsFile::save(const QString &path, Encoding encoding) const
{
    CdsPacketWriter(path, encoding).write(*this);
}

int CdsFile::fieldIndex(const QString &name) const
{
    // The first match wins. The index found is also the column of that field in a row, as both
    // follow the same order.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int CdsFile::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw FileError(m_path, QStringLiteral("has no field %1").arg(name));
    return index;
}

void CdsFile::appendRow(CdsRow row)
{
    // cell() indexes a row by field index without a bounds check of its own, so a shorter row must
    // not get in. The types of the values are not checked here.
    if (row.size() != m_fields.size())
        throw std::invalid_argument("a row needs one value per field");
    m_rows.append(std::move(row));
}

const QVariant &CdsFile::cell(int row, const QString &field) const
{
    // The field is looked up before the row is checked, so a missing field is reported first when
    // both are wrong. The reference returned points into m_rows and must not be kept across
    // appendRow().
    const int column = requireField(field);
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("row out of range");
    return m_rows[row][column];
}

void CdsFile::throwUnreadable(int row, const QString &field, const QString &asWhat) const
{
    // Rows are 0-based in the accessors but 1-based in messages, so row 0 is reported as "row 1".
    // The last three texts go in with one arg() call, so that a "%3" inside a cell's text is not
    // taken for a placeholder.
    throw FileError(m_path, QStringLiteral("row %1, field %2: \"%3\" is not %4")
                                .arg(row + 1)
                                .arg(field, cell(row, field).toString(), asWhat));
}

QVariant CdsFile::value(int row, const QString &field) const
{
    return cell(row, field);
}

bool CdsFile::isNull(int row, const QString &field) const
{
    // An empty text is a valid QVariant and so does not count as null.
    return !cell(row, field).isValid();
}

QString CdsFile::text(int row, const QString &field) const
{
    const QVariant &v = cell(row, field);
    // The choice follows the type actually stored, not the field's declared type, since
    // appendRow() accepts values of other types.
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

qlonglong CdsFile::integer(int row, const QString &field) const
{
    const QVariant &v = cell(row, field);
    if (!v.isValid())
        return 0;
    // Booleans are handled before the conversion, which refuses them as whole numbers.
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // A stored 3.0 or the text " 42 " is accepted, while 3.5 throws. An empty text throws too,
    // unlike a null.
    const QVariant n = CdsPacketFormat::convert(CdsFieldType::LargeInt, v);
    if (!n.isValid())
        throwUnreadable(row, field, QStringLiteral("a whole number"));
    return n.toLongLong();
}

double CdsFile::real(int row, const QString &field) const
{
    const QVariant &v = cell(row, field);
    if (!v.isValid())
        return 0;
    // Unlike integer(), this throws for a stored boolean, because the conversion to Float refuses
    // it.
    const QVariant d = CdsPacketFormat::convert(CdsFieldType::Float, v);
    if (!d.isValid())
        throwUnreadable(row, field, QStringLiteral("a number"));
    return d.toDouble();
}

bool CdsFile::boolean(int row, const QString &field) const
{
    const QVariant &v = cell(row, field);
    if (!v.isValid())
        return false;
    // A number other than 0 or 1 throws instead of counting as true.
    const QVariant b = CdsPacketFormat::convert(CdsFieldType::Boolean, v);
    if (!b.isValid())
        throwUnreadable(row, field, QStringLiteral("a boolean"));
    return b.toBool();
}

} // namespace platform
