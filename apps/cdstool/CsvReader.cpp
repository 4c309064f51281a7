// Reads a CSV file in UTF-8 into records, keeping whether each field was quoted.
//
// Hand-written: Qt has no CSV reader, and the quoting rules fit in one small loop; a C library for
// them would be one more package to install for a few lines.
#include "CsvReader.h"

#include "platform/text/FileError.h"

#include <QFile>
#include <QStringDecoder>

namespace cdstool {

using platform::FileError;

CsvReader::CsvReader(QString path) : m_path(std::move(path)) {}

QList<CsvReader::Record> CsvReader::read() const
{
    QFile file(m_path);
    if (!file.exists())
        throw FileError(m_path, QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(m_path, file.errorString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8); // skips a leading byte-order mark
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw FileError(m_path, QStringLiteral("is not UTF-8 text"));
    return parse(text, m_path);
}

QList<CsvReader::Record> CsvReader::parse(const QString &text, const QString &path)
{
    QList<Record> records;
    Record record;
    Field field;
    int line = 1;
    record.line = 1;
    bool inQuotes = false;
    bool afterQuotes = false; // the closing quote of this field has been read
    int quoteLine = 0;

    auto endField = [&] {
        record.fields.append(field);
        field = Field();
        afterQuotes = false;
    };
    auto endRecord = [&] {
        endField();
        records.append(record);
        record = Record();
        record.line = line;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field.text += c;
                    ++i;
                } else {
                    inQuotes = false;
                    afterQuotes = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field.text += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else if (afterQuotes) {
            throw FileError(path,
                            QStringLiteral("line %1: text after the closing quote of a field").arg(line));
        } else if (c == QLatin1Char('"')) {
            if (!field.text.isEmpty())
                throw FileError(
                    path,
                    QStringLiteral("line %1: a quote inside an unquoted field (quote the whole field and "
                                   "double the quote)")
                        .arg(line));
            inQuotes = true;
            field.quoted = true;
            quoteLine = line;
        } else {
            field.text += c;
        }
    }
    if (inQuotes)
        throw FileError(path, QStringLiteral("line %1: the quoted field is never closed").arg(quoteLine));
    // The line break after the last record ends it; it does not start an empty one.
    if (!record.fields.isEmpty() || !field.text.isEmpty() || field.quoted)
        endRecord();
    return records;
}

} // namespace cdstool
