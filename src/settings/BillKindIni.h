// BillKind.ini in the host directory: the bill kind of this module.
#pragma once

#include <QString>

namespace settings {

class BillKindIni
{
public:
    static QString fileName(); // "BillKind.ini"
    // [Instoragebk] billkind; empty when the file or the key is absent.
    // Throws platform::FileError naming the file when the value is not Big5 text.
    static QString readBillKind(const QString &hostDir);
};

} // namespace settings
