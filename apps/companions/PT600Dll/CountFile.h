// temppdt.dat, the counted products handed to the bill form: a client-dataset file with one row
// per product, in the order counted, fields TEMPPRODID (the code as scanned), P_QTY (quantity) and
// V_UNIT (unit name).
#pragma once

#include "PT600Dll/CountedProduct.h"

#include <QList>
#include <QString>

namespace pt600 {

class CountFile
{
public:
    static QString fileName(); // "temppdt.dat"
    // Replaces the file at path atomically; throws platform::FileError when it cannot.
    static void write(const QString &path, const QList<CountedProduct> &products);
    // Throws platform::FileError for a missing or unreadable file or a missing field.
    static QList<CountedProduct> read(const QString &path);
};

} // namespace pt600
