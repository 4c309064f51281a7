// The commands of cdstool: make a client-dataset file from a CSV file, and print one as CSV.
#pragma once

#include "platform/cdsfile/CdsFile.h"

#include <QByteArray>
#include <QString>

namespace cdstool {

class CdsTool
{
public:
    // Reads IN.csv (UTF-8, header row of NAME[:TYPE]) and writes OUT as a client-dataset file.
    // Throws platform::FileError naming the file, the line and the column.
    static void fromCsv(const QString &csvPath, const QString &outPath, platform::CdsFile::Encoding encoding);
    // The file as CSV in UTF-8, its header carrying every column's type so that fromCsv() reads
    // it back to the same file. Throws platform::FileError.
    static QByteArray dump(const QString &path);

    static QString usage();

private:
    static platform::CdsField parseHeader(const QString &header, int column, const QString &csvPath);
    static QString headerOf(const platform::CdsField &field);
    static QString csvText(const QVariant &value);
};

} // namespace cdstool
