// Reading Quarvix.ini.
#include "settings/QuarvixIni.h"

#include "platform/ini/IniFile.h"
#include "settings/BillSettings.h"

#include <QDir>

namespace settings {

QString QuarvixIni::fileName()
{
    return QStringLiteral("Quarvix.ini");
}

void QuarvixIni::read(const QString &hostDir, BillSettings &settings)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = QStringLiteral("privite");
    settings.userid = ini.readString(section, QStringLiteral("userid"));
    settings.storeid = ini.readString(section, QStringLiteral("storeid"));
}

} // namespace settings
