// Loading Power.dat into CDS_Power and looking up a form's right.
#include "baseform/PowerTable.h"

#include "platform/cdsfile/CdsFile.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryResult.h"

#include <QDate>
#include <QDateTime>

namespace baseform {

namespace {

// Picks the data set column for a file field. It must agree with valueOf, which converts the cells
// of the same column: LargeInt gets a Float column because valueOf turns 64-bit integers into
// doubles.
platform::QueryColumn columnOf(const platform::CdsField &field)
{
    using platform::CdsFieldType;
    using platform::FieldType;
    switch (field.type) {
    case CdsFieldType::String:
        return {field.name, FieldType::String, field.width};
    case CdsFieldType::Integer:
        return {field.name, FieldType::Integer, 0};
    case CdsFieldType::LargeInt:
    case CdsFieldType::Float:
        return {field.name, FieldType::Float, 0};
    case CdsFieldType::Boolean:
        return {field.name, FieldType::Boolean, 0};
    case CdsFieldType::Date:
    case CdsFieldType::Time:
    case CdsFieldType::DateTime:
        break;
    }
    // The date and time types end here as text columns, matching the strings valueOf makes of
    // them.
    return {field.name, FieldType::String, 0};
}

// Converts by the type the variant holds, not by the field's declared type, so an invalid variant
// passes through unchanged. A QDate of 5 March 2024 becomes the text 2024/03/05.
QVariant valueOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::LongLong:
        return double(value.toLongLong());
    default:
        return value;
    }
}

const QString kFormName = QStringLiteral("Form_name");

} // namespace

QString PowerTable::fileName()
{
    return QStringLiteral("Power.dat");
}

PowerTable::PowerTable() : m_table(QStringLiteral("CDS_Power")) {}

void PowerTable::load(const QString &path)
{
    // Reading and converting come before m_table.close(), so a file that cannot be read leaves the
    // previously loaded rights in place.
    const platform::CdsFile file = platform::CdsFile::load(path);
    QList<platform::QueryColumn> columns;
    for (const platform::CdsField &f : file.fields())
        columns.append(columnOf(f));
    auto result = std::make_unique<platform::MemoryResult>(columns);
    for (const platform::CdsRow &row : file.rows()) {
        QVariantList values;
        for (const QVariant &v : row)
            values.append(valueOf(v));
        result->addRow(values);
    }
    m_table.close();
    m_table.open(std::move(result));
    // The table is closed again before the throw, so isLoaded() does not report a table GetPower
    // could not search.
    if (!m_table.findField(kFormName)) {
        m_table.close();
        throw platform::DataSetError(QStringLiteral("%1: Field '%2' not found").arg(path, kFormName));
    }
}

int PowerTable::GetPower(const QString &formName, const QString &rightName) const
{
    if (!m_table.isActive())
        throw platform::DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const platform::Field *name = m_table.fieldByName(kFormName);
    const int rows = m_table.viewRowCount();
    for (int row = 0; row < rows; ++row) {
        // Rights belong to the exact component name: another spelling is another form.
        if (name->textOf(m_table.viewValue(row, name)) != formName)
            continue;
        // The first matching row decides; later duplicates are not reached. The right's column is
        // looked up only now, so for a form without a row an unknown right simply reads 0.
        const platform::Field *right = m_table.fieldByName(rightName);
        return right->integerOf(m_table.viewValue(row, right));
    }
    return 0;
}

} // namespace baseform
