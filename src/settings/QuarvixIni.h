// Quarvix.ini in the host directory: the signed-in user and the store.
#pragma once

#include <QString>

namespace settings {

struct BillSettings;

class QuarvixIni
{
public:
    static QString fileName(); // "Quarvix.ini"
    // [privite] userid and storeid into the settings; empty when absent. Throws
    // platform::FileError naming the file, and changes nothing, when a value is not Big5 text.
    static void read(const QString &hostDir, BillSettings &settings);
};

} // namespace settings
