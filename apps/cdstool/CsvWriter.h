// Writes CSV records in UTF-8: a field is quoted when it holds a comma, a quote or a line break, or
// is an empty text; a null is an empty unquoted field.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace cdstool {

class CsvWriter
{
public:
    // One record and its line break; a null QString in `fields` is a null.
    static QByteArray record(const QStringList &fields);
    static QString field(const QString &text);
};

} // namespace cdstool
