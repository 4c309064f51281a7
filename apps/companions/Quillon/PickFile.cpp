// FormQuillon.ini and WENTLOW.CDS.
#include "Quillon/PickFile.h"

#include "platform/cdsfile/CdsFile.h"
#include "platform/ini/IniFile.h"

namespace quillon {

QString PickFile::settingsFileName()
{
    return QStringLiteral("FormQuillon.ini");
}

QString PickFile::fileName()
{
    return QStringLiteral("WENTLOW.CDS");
}

// The trimming makes a FAC_ID of blanks count as empty, and the caller then opens no database and
// shows the dialog without products.
QString PickFile::supplierOf(const QString &settingsPath)
{
    return platform::IniFile(settingsPath)
        .readString(QStringLiteral("PUB"), QStringLiteral("FAC_ID"))
        .trimmed();
}

void PickFile::write(const QString &path, const QList<Pick> &picks)
{
    using platform::CdsField;
    using platform::CdsFieldType;
    // The order of the fields fixes the order of the values in each row appended below.
    platform::CdsFile file({CdsField{QStringLiteral("chk"), CdsFieldType::String, 1},
                            CdsField{QStringLiteral("TEMPPRODID"), CdsFieldType::String, 20}});
    for (const Pick &pick : picks)
        file.appendRow({pick.picked ? QStringLiteral("Y") : QStringLiteral("N"), pick.prodId});
    // The rows are collected in memory, and the path is first used here.
    file.save(path);
}

} // namespace quillon
