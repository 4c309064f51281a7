// Reading and writing the bill form's section of Bill.ini.
#include "settings/BillIni.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace settings {

namespace {
// read() and write() share these keys. Renaming one makes entries already saved under the old key
// go unread, so the choice falls back to its default.
const QString kPidClass = QStringLiteral("PID_CLASS");
const QString kAccCheck = QStringLiteral("acc_check");
const QString kSubgridIndex = QStringLiteral("SUBGRID_INDEX");
const QString kReturnConfirm = QStringLiteral("RETURN_CONFIRM");
} // namespace

QString BillIni::fileName()
{
    return QStringLiteral("Bill.ini");
}

// A form named "Abc" keeps its choices in the section [AbcBk], so forms with different names can
// share one file.
QString BillIni::sectionOf(const QString &formName)
{
    return formName + QStringLiteral("Bk");
}

BillFormChoices BillIni::read(const QString &hostDir, const QString &formName, int defaultSubgridIndex,
                              SettingProblems *problems)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = sectionOf(formName);
    // Passes the raw text of an entry to SettingCheck::entry() with the range 0 to last and a
    // fallback. The key and section are put into the description, for example "PID_CLASS in
    // [AbcBk]".
    const auto entry = [&](const QString &key, const QString &control, int last, int fallback) {
        return SettingCheck::entry(fileName(), QStringLiteral("%1 in [%2]").arg(key, section),
                                   ini.readString(section, key), control, 0, last, fallback, problems);
    };
    BillFormChoices choices;
    // The value is a zero-based index, so the highest one allowed is the number of entries less
    // one.
    choices.pidClass = entry(kPidClass, QStringLiteral("the product-code group"), kProductCodeEntries - 1, 0);
    choices.accCheck = ini.readBool(section, kAccCheck, false);
    choices.returnConfirm = ini.readBool(section, kReturnConfirm, false);
    // The default doubles as the upper limit: with a default of 4 the range is 0 to 4 and the
    // fallback is 4.
    choices.subgridIndex = entry(kSubgridIndex, QStringLiteral("the last-input-column box"),
                                 defaultSubgridIndex, defaultSubgridIndex);
    return choices;
}

// The choices are written without a range check; the range is applied when read() next loads them.
// save() comes last so that it covers all four entries.
void BillIni::write(const QString &hostDir, const QString &formName, const BillFormChoices &choices)
{
    platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = sectionOf(formName);
    ini.writeInteger(section, kPidClass, choices.pidClass);
    ini.writeInteger(section, kSubgridIndex, choices.subgridIndex);
    ini.writeBool(section, kAccCheck, choices.accCheck);
    ini.writeBool(section, kReturnConfirm, choices.returnConfirm);
    ini.save();
}

} // namespace settings
