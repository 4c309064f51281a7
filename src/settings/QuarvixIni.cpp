// Reading Quarvix.ini.
#include "settings/QuarvixIni.h"

#include "platform/ini/IniFile.h"
#include "settings/BillSettings.h"

#include <QDir>

namespace settings {

// Fetches the user and store codes from one ini section and passes both through
// SettingCheck::text, measured in Big5 bytes. Each read overwrites both members, so a code that is
// absent or fails the check replaces an earlier one with an empty text.
QString QuarvixIni::fileName()
{
    return QStringLiteral("Quarvix.ini");
}

void QuarvixIni::read(const QString &hostDir, BillSettings &settings, SettingProblems *problems)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = QStringLiteral("privite");
    // column only names the limit in the problem text; the width is kCodeWidth for both keys.
    const auto code = [&](const QString &key, const QString &column) {
        return SettingCheck::text(fileName(), key + QStringLiteral(" in [privite]"),
                                  ini.readString(section, key), column, kCodeWidth,
                                  SettingCheck::Width::Big5Bytes, problems);
    };
    settings.userid = code(QStringLiteral("userid"), QStringLiteral("CHG_USER"));
    settings.storeid = code(QStringLiteral("storeid"), QStringLiteral("STORE_ID"));
}

} // namespace settings
