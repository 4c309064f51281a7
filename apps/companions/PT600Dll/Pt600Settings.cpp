// Reading PT600.ini.
#include "PT600Dll/Pt600Settings.h"

#include "platform/ini/IniFile.h"

namespace pt600 {

QString Pt600Settings::fileName()
{
    return QStringLiteral("PT600.ini");
}

Pt600Settings Pt600Settings::read(const QString &path)
{
    const platform::IniFile ini(path);
    return {ini.readInteger(QStringLiteral("PT600"), QStringLiteral("MODE"), -1),
            ini.readInteger(QStringLiteral("PT600"), QStringLiteral("CLASS"), -1)};
}

QString Pt600Settings::problem() const
{
    // Both values must match, so the -1 that stands for a missing file or key is refused as well:
    // MODE=0 with no CLASS key gives the message with CLASS=-1.
    if (mode != 0 || clazz != 5)
        return QStringLiteral("PT600.ini 的 MODE=%1, CLASS=%2 不支援 (只支援 MODE=0, CLASS=5)")
            .arg(QString::number(mode), QString::number(clazz));
    return QString();
}

} // namespace pt600
