// Reading BillKind.ini.
#include "settings/BillKindIni.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace settings {

QString BillKindIni::fileName()
{
    return QStringLiteral("BillKind.ini");
}

QString BillKindIni::readBillKind(const QString &hostDir)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    return ini.readString(QStringLiteral("Instoragebk"), QStringLiteral("billkind"));
}

} // namespace settings
