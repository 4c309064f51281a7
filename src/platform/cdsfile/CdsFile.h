// A client-dataset file in the XML data-packet format: its field list and rows, read and written
// whole, with typed access by field name. Independent of the dataset engine: a row is one QVariant
// per field, in field order, so that it can be loaded into a data set as it is.
#pragma once

#include "platform/cdsfile/CdsField.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

// One value per field, in the order of fields(); a null is an invalid QVariant.
using CdsRow = QList<QVariant>;

class CdsFile
{
public:
    enum class Encoding { Big5, Utf8 };

    CdsFile() = default;
    explicit CdsFile(QList<CdsField> fields);

    // Reads the file. The text encoding is taken from the XML declaration (Big5 or UTF-8; UTF-8
    // without one). Throws FileError naming the file and the fault: missing file, malformed or
    // truncated XML, a file that is not a data packet, an unsupported field type, a value that does
    // not fit its field's type.
    static CdsFile load(const QString &path);

    // Writes the file in the encoding, atomically (temporary file, then rename). Checks everything
    // first and throws FileError naming the file, the row and the field: field names that are not
    // XML names or that repeat, a text field without a width, a value that does not fit its type,
    // a text wider than its field, a character the encoding or XML cannot hold. The old file is
    // then intact.
    void save(const QString &path, Encoding encoding = Encoding::Big5) const;

    // The file this was loaded from (empty for a new one); the errors of the accessors name it.
    const QString &path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }

    const QList<CdsField> &fields() const { return m_fields; }
    // Case-insensitive; -1 when the file has no such field.
    int fieldIndex(const QString &name) const;
    // As fieldIndex(), but a missing field throws FileError "has no field NAME".
    int requireField(const QString &name) const;

    const QList<CdsRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    // Throws std::invalid_argument unless the row has one value per field.
    void appendRow(CdsRow row);

    // Typed access to row `row` (0-based) by field name. A missing field throws FileError naming the
    // file and the field; so does a value that cannot be read as the type asked for. A null reads
    // as an empty text, 0 or false.
    QVariant value(int row, const QString &field) const;
    bool isNull(int row, const QString &field) const;
    QString text(int row, const QString &field) const;
    // Whole numbers, booleans (1/0) and texts holding a whole number.
    qlonglong integer(int row, const QString &field) const;
    // Numbers and texts holding a number.
    double real(int row, const QString &field) const;
    // Booleans, 0 and 1, and the texts "true", "false", "1" and "0".
    bool boolean(int row, const QString &field) const;

private:
    const QVariant &cell(int row, const QString &field) const;
    [[noreturn]] void throwUnreadable(int row, const QString &field, const QString &asWhat) const;

    QString m_path;
    Encoding m_encoding = Encoding::Big5;
    QList<CdsField> m_fields;
    QList<CdsRow> m_rows;

    friend class CdsPacketReader;
};

} // namespace platform
