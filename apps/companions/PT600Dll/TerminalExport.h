// The export file of the PT600 handheld terminal (record layout CLASS 5): one counted product per
// line,
//
//     CODE,QUANTITY,UNIT          for example   4712001011010,12,包
//
// CODE is the product code as scanned (at most 20 Big5 bytes), QUANTITY a decimal number greater
// than 0 ("12", "1.5"), UNIT the unit name (at most 10 Big5 bytes). Blanks around a field are
// ignored, and so are empty lines. The file is Big5, the terminal's code page; a file that begins
// with the UTF-8 byte-order mark is read as UTF-8. A line that breaks these rules refuses the
// whole file, naming the line, so that a count is never taken in part.
#pragma once

#include "PT600Dll/CountedProduct.h"

#include <QByteArray>
#include <QList>

namespace pt600 {

class TerminalExport
{
public:
    static constexpr int kCodeBytes = 20;
    static constexpr int kUnitBytes = 10;

    // Throws TerminalExportError for the first bad line, or for a file with no product at all.
    static QList<CountedProduct> parse(const QByteArray &bytes);
    // Reads and parses the file; a file that cannot be read throws TerminalExportError too.
    static QList<CountedProduct> read(const QString &path);
};

} // namespace pt600
