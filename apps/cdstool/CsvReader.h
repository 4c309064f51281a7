// Reads a CSV file in UTF-8 (comma-separated, double quotes around fields that hold commas, quotes
// or line breaks, a doubled quote for a quote) into records, keeping whether each field was quoted.
#pragma once

#include <QList>
#include <QString>

namespace cdstool {

class CsvReader
{
public:
    struct Field
    {
        QString text;
        bool quoted = false; // an empty field that was quoted is an empty text, an unquoted one a null
    };
    struct Record
    {
        int line = 0; // where the record starts, from 1
        QList<Field> fields;
    };

    explicit CsvReader(QString path);
    // Throws platform::FileError naming the file and the line: a file that cannot be read or is not
    // UTF-8, a quote that is never closed, a quote inside an unquoted field, text after a closing quote.
    QList<Record> read() const;

    // The records of a text; errors name `path`.
    static QList<Record> parse(const QString &text, const QString &path);

private:
    QString m_path;
};

} // namespace cdstool
