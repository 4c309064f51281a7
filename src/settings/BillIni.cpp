// Reading and writing the bill form's section of Bill.ini.
#include "settings/BillIni.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace settings {

namespace {
const QString kPidClass = QStringLiteral("PID_CLASS");
const QString kAccCheck = QStringLiteral("acc_check");
const QString kSubgridIndex = QStringLiteral("SUBGRID_INDEX");
} // namespace

QString BillIni::fileName()
{
    return QStringLiteral("Bill.ini");
}

QString BillIni::sectionOf(const QString &formName)
{
    return formName + QStringLiteral("Bk");
}

BillFormChoices BillIni::read(const QString &hostDir, const QString &formName, int defaultSubgridIndex)
{
    const platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = sectionOf(formName);
    BillFormChoices choices;
    choices.pidClass = ini.readInteger(section, kPidClass, 0);
    choices.accCheck = ini.readBool(section, kAccCheck, false);
    choices.subgridIndex = ini.readInteger(section, kSubgridIndex, defaultSubgridIndex);
    return choices;
}

void BillIni::write(const QString &hostDir, const QString &formName, const BillFormChoices &choices)
{
    platform::IniFile ini(QDir(hostDir).filePath(fileName()));
    const QString section = sectionOf(formName);
    ini.writeInteger(section, kPidClass, choices.pidClass);
    ini.writeInteger(section, kSubgridIndex, choices.subgridIndex);
    ini.writeBool(section, kAccCheck, choices.accCheck);
    ini.save();
}

} // namespace settings
