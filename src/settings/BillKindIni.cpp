// Reading BillKind.ini.
#include "settings/BillKindIni.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace settings {

// Takes the bill kind from its ini file in the host directory and has SettingCheck::text measure
// it in characters, so a value that fails comes back as an empty text with its problem appended.
QString BillKindIni::fileName()
{
    return QStringLiteral("BillKind.ini");
}

QString BillKindIni::readBillKind(const QString &hostDir, SettingProblems *problems)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString value = ini.readString(QStringLiteral("Instoragebk"), QStringLiteral("billkind"));
    return SettingCheck::text(fileName(), QStringLiteral("billkind in [Instoragebk]"), value,
                              QStringLiteral("BILL_KIND"), kBillKindWidth, SettingCheck::Width::Characters,
                              problems);
}

} // namespace settings
