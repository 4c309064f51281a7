// Fuzz target: the INI reader and the settings read from BillKind.ini, Quarvix.ini and Bill.ini.
// Any bytes must read as values or defaults, or be refused with a FileError, never crash; a value
// written back into the file and saved must read back unchanged but for the blanks around it.
#include "ScratchDir.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"
#include "settings/BillIni.h"
#include "settings/BillKindIni.h"
#include "settings/BillSettings.h"
#include "settings/QuarvixIni.h"

#include <cstdio>

namespace {

// A value reads back without the blanks and tabs around it, as profile files have always read.
QString profileTrimmed(const QString &value)
{
    qsizetype from = 0;
    qsizetype to = value.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(value[from]))
        ++from;
    while (to > from && blank(value[to - 1]))
        --to;
    return value.mid(from, to - from);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::ScratchDir dir;
    for (const char *name : {"BillKind.ini", "Quarvix.ini", "Bill.ini"})
        dir.write(QString::fromLatin1(name), data, size);
    try {
        settings::BillSettings settings;
        (void)settings::BillKindIni::readBillKind(dir.path());
        settings::QuarvixIni::read(dir.path(), settings);
        (void)settings::BillIni::read(dir.path(), QStringLiteral("FormDrovemarle"), 12);
    } catch (const platform::FileError &) {
    }

    const QString path = QDir(dir.path()).filePath(QStringLiteral("Bill.ini"));
    try {
        platform::IniFile ini(path);
        const QString section = QStringLiteral("FormDrovemarleBk");
        (void)ini.readInteger(section, QStringLiteral("PID_CLASS"), 0);
        (void)ini.readBool(section, QStringLiteral("acc_check"), false);
        // The first line of the input, as a value: once written and saved it must read back.
        const QByteArray firstLine =
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n').value(0);
        const QString value = platform::Big5::decode(firstLine);
        try {
            ini.writeString(section, QStringLiteral("FUZZ"), value);
        } catch (const platform::FileError &) {
            return 0; // a value the file cannot hold is refused before anything changes
        }
        ini.save();
        const platform::IniFile again(path);
        if (again.readString(section, QStringLiteral("FUZZ")) != profileTrimmed(value))
            fuzz::finding("a value written to an INI file reads back changed");
        if (again.readInteger(section, QStringLiteral("PID_CLASS"), -7) !=
            ini.readInteger(section, QStringLiteral("PID_CLASS"), -7))
            fuzz::finding("saving an INI file changed another key");
    } catch (const platform::FileError &) {
    }
    return 0;
}
