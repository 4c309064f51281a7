// Reading BillKind.ini.
#include "settings/BillKindIni.h"

#include "platform/ini/IniFile.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"

#include <QDir>

namespace settings {

namespace {

// Bytes that are no Big5 text decode to characters the database cannot hold: the file is refused
// here, naming it, rather than by the first statement that would carry the value.
QString big5Value(const platform::IniFile &ini, const QString &section, const QString &key)
{
    const QString value = ini.readString(section, key);
    if (!platform::Big5::canEncode(value))
        throw platform::FileError(
            ini.path(), QStringLiteral("the value of %1 in [%2] is not Big5 text").arg(key, section));
    return value;
}

} // namespace

QString BillKindIni::fileName()
{
    return QStringLiteral("BillKind.ini");
}

QString BillKindIni::readBillKind(const QString &hostDir)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    return big5Value(ini, QStringLiteral("Instoragebk"), QStringLiteral("billkind"));
}

} // namespace settings
