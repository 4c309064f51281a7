// The commands of cdstool: make a client-dataset file from a CSV file, and print one as CSV.
#include "CdsTool.h"

#include "CsvReader.h"
#include "CsvWriter.h"
#include "platform/cdsfile/CdsPacketFormat.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace cdstool {

using platform::Big5;
using platform::CdsField;
using platform::CdsFieldType;
using platform::CdsFile;
using platform::CdsPacketFormat;
using platform::CdsRow;
using platform::FileError;

namespace {

// Converts between CSV text and client-dataset files in both directions. fromCsv() turns the first
// record into columns with parseHeader(), converts and checks the cells against them, settles the
// widths left open and only then builds and saves the file, so a bad cell stops the run before the
// output is touched. dump() goes the other way: headerOf() and csvText() make the texts that
// CsvWriter quotes. Both directions use kTypeNames, so a type name that dump() writes is one
// parseHeader() accepts. No state is kept between calls.
struct TypeName
{
    const char *name;
    CdsFieldType type;
};

// The type names of a CSV header; "string" takes an optional width in Big5 bytes.
constexpr TypeName kTypeNames[] = {
    {"string", CdsFieldType::String},     {"integer", CdsFieldType::Integer},
    {"largeint", CdsFieldType::LargeInt}, {"float", CdsFieldType::Float},
    {"boolean", CdsFieldType::Boolean},   {"date", CdsFieldType::Date},
    {"time", CdsFieldType::Time},         {"datetime", CdsFieldType::DateTime},
};

// A type without a row in kTypeNames gives a null string; headerOf() would then write "NAME:",
// which parseHeader() refuses, so a new type needs its row there.
QString nameOf(CdsFieldType type)
{
    for (const TypeName &t : kTypeNames) {
        if (t.type == type)
            return QString::fromLatin1(t.name);
    }
    return {};
}

} // namespace

// The list of types in this text is written by hand, so a change to kTypeNames or to the header
// pattern has to be repeated here.
QString CdsTool::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  cdstool from-csv [--encoding big5|utf-8] IN.csv OUT.dat\n"
        "      Make the client-dataset file OUT.dat (Big5 unless told otherwise) from IN.csv.\n"
        "  cdstool dump FILE.dat\n"
        "      Print FILE.dat as CSV on standard output, in the form from-csv reads.\n"
        "  cdstool --help\n"
        "\n"
        "CSV: UTF-8, comma-separated; a field holding a comma, a quote or a line break is put in double\n"
        "quotes, with each quote doubled. The first row names the columns, each as NAME or NAME:TYPE:\n"
        "  string(N)  text of at most N bytes in Big5 (a Chinese character takes 2)\n"
        "  string     text, as wide as its longest value (the type of a column without one)\n"
        "  integer    whole number (32-bit)          largeint  whole number (64-bit)\n"
        "  float      number with a point: 0.05      boolean   true/false or 1/0\n"
        "  date       2006-01-31                     time      13:45:00 or 13:45:00.250\n"
        "  datetime   2006-01-31T13:45:00\n"
        "An empty field is a null; \"\" (an empty quoted field) is an empty text.\n"
        "Example header: Form_name:string(30),S_INSERT:integer,S_DELETE:integer,TAX_IN:float\n");
}

// Splits one header cell, so that " Form_name : String(30)" gives the name "Form_name", the type
// String and the width 30. The column number counts from 1.
CdsField CdsTool::parseHeader(const QString &header, int column, const QString &csvPath)
{
    // Tested before the pattern so that a blank cell or ":integer" is reported by its column
    // number, as there is no name to show.
    if (header.section(QLatin1Char(':'), 0, 0).trimmed().isEmpty())
        throw FileError(csvPath, QStringLiteral("line 1: column %1 has no name").arg(column));
    // Captures the name (1), the type (2) and the digits of the width (3). The name cannot hold a
    // colon, and its lazy match leaves trailing blanks outside the capture.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([^:]+?)\s*(?::\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?\s*)?$)"));
    const QRegularExpressionMatch match = pattern.match(header);
    if (!match.hasMatch())
        throw FileError(csvPath, QStringLiteral("line 1: \"%1\" is not NAME or NAME:TYPE").arg(header));
    // Width 0 stands for "not given"; fromCsv() replaces it for text columns once all rows are
    // known.
    CdsField field{match.captured(1), CdsFieldType::String, 0};
    const QString typeName = match.captured(2);
    if (!typeName.isEmpty()) {
        const auto it = std::find_if(std::begin(kTypeNames), std::end(kTypeNames), [&](const TypeName &t) {
            return typeName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0;
        });
        if (it == std::end(kTypeNames))
            throw FileError(csvPath,
                            QStringLiteral("line 1, column %1: unknown type \"%2\" (see cdstool --help)")
                                .arg(field.name, typeName));
        field.type = it->type;
    }
    if (!match.captured(3).isEmpty()) {
        if (field.type != CdsFieldType::String)
            throw FileError(csvPath,
                            QStringLiteral("line 1, column %1: only a string has a width").arg(field.name));
        field.width = match.captured(3).toInt();
        // toInt() gives 0 for digits beyond the int range, so string(99999999999) is refused here
        // just like string(0).
        if (field.width <= 0)
            throw FileError(csvPath,
                            QStringLiteral("line 1, column %1: a width is at least 1").arg(field.name));
    }
    return field;
}

void CdsTool::fromCsv(const QString &csvPath, const QString &outPath, CdsFile::Encoding encoding)
{
    const QList<CsvReader::Record> records = CsvReader(csvPath).read();
    if (records.isEmpty())
        throw FileError(csvPath, QStringLiteral("has no header row"));

    QList<CdsField> fields;
    // The columns collected so far give the number of the next one: with two in the list, the
    // third header cell is column 3.
    for (const CsvReader::Field &header : records.first().fields)
        fields.append(parseHeader(header.text, int(fields.size()) + 1, csvPath));

    QList<CdsRow> rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvReader::Record &record = records[r];
        // An exact match also keeps the index into record.fields below in range. A blank line is
        // read as one empty field, so it is refused under a header of several columns and is a
        // null under a header of one.
        if (record.fields.size() != fields.size())
            throw FileError(csvPath, QStringLiteral("line %1: the header has %2 columns, this line %3")
                                         .arg(record.line)
                                         .arg(fields.size())
                                         .arg(record.fields.size()));
        CdsRow row;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const CsvReader::Field &cell = record.fields[f];
            // Only the quoted flag tells a null from an empty text. The null is stored as an
            // invalid QVariant and must skip convert(), whose invalid result means a refusal.
            if (cell.text.isEmpty() && !cell.quoted) {
                row.append(QVariant());
                continue;
            }
            const QVariant value = CdsPacketFormat::convert(fields[f].type, cell.text);
            if (!value.isValid())
                throw FileError(
                    csvPath, QStringLiteral("line %1, column %2: \"%3\" is not a valid %4")
                                 .arg(record.line)
                                 .arg(fields[f].name, cell.text, CdsPacketFormat::describe(fields[f].type)));
            // parseHeader() gives a width to text columns alone, so this test passes over the
            // other types. With string(4), two Chinese characters fit and a third makes 6 bytes,
            // which is refused.
            if (fields[f].width > 0 && Big5::byteWidth(cell.text) > fields[f].width)
                throw FileError(
                    csvPath, QStringLiteral("line %1, column %2: \"%3\" takes %4 bytes in Big5, more than %5")
                                 .arg(record.line)
                                 .arg(fields[f].name, cell.text)
                                 .arg(Big5::byteWidth(cell.text))
                                 .arg(fields[f].width));
            row.append(value);
        }
        rows.append(row);
    }

    // A text column without a width is as wide as its longest value.
    for (qsizetype f = 0; f < fields.size(); ++f) {
        if (fields[f].type != CdsFieldType::String || fields[f].width > 0)
            continue;
        // Starting at 1 keeps a column without rows, or with nothing but nulls, at a width
        // parseHeader() would accept. Values of 2 and 4 bytes give max(1, 2, 4) = 4.
        int width = 1;
        for (const CdsRow &row : rows)
            width = std::max(width, Big5::byteWidth(row[f].toString()));
        fields[f].width = width;
    }

    // The file takes its columns here, so the widths must be final before this line.
    CdsFile file(fields);
    // The rows are handed over by move, so their contents must not be used after this loop.
    for (CdsRow &row : rows)
        file.appendRow(std::move(row));
    file.save(outPath, encoding);
}

// The reverse of parseHeader(): a text column of width 30 becomes "Form_name:string(30)", an
// integer column "S_INSERT:integer".
QString CdsTool::headerOf(const CdsField &field)
{
    QString header = field.name + QLatin1Char(':') + nameOf(field.type);
    // A width of 0 is left out because parseHeader() refuses string(0).
    if (field.type == CdsFieldType::String && field.width > 0)
        header += QStringLiteral("(%1)").arg(field.width);
    return header;
}

// Chooses the form by the type the value holds, not by its column's type. A null QString result
// means a null, which CsvWriter leaves unquoted.
QString CdsTool::csvText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        // Writes the fewest digits that still read back as the same double, so 0.05 stays "0.05".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        // Milliseconds appear only when there are any: 13:45:00.250, but 13:45:00.
        return value.toTime().toString(value.toTime().msec() ? Qt::ISODateWithMs : Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.toString(dateTime.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
    }
    default: {
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text; // an empty text is not a null
    }
    }
}

QByteArray CdsTool::dump(const QString &path)
{
    const CdsFile file = CdsFile::load(path);
    QStringList header;
    for (const CdsField &field : file.fields())
        header.append(headerOf(field));
    // Column names go through the same quoting as values, so a name holding a comma stays one
    // column.
    QByteArray out = CsvWriter::record(header);
    for (const CdsRow &row : file.rows()) {
        QStringList texts;
        for (const QVariant &value : row)
            texts.append(csvText(value));
        out += CsvWriter::record(texts);
    }
    return out;
}

} // namespace cdstool
