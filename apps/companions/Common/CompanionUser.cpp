// Reading the user code.
#include "Common/CompanionUser.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace companions {

// Builds its reader anew on each call and trims the value, so one of only blanks comes back empty.
QString CompanionUser::userId(const QString &hostDir)
{
    return platform::IniFile(QDir(hostDir).filePath(QStringLiteral("Quarvix.ini")))
        .readString(QStringLiteral("privite"), QStringLiteral("userid"))
        .trimmed();
}

} // namespace companions
