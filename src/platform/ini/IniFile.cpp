// An INI file with the classic profile semantics the settings rely on, over SimpleIni.
#include "platform/ini/IniFile.h"

#include "platform/ini/IniPatch.h"
#include "platform/text/Big5.h"
#include "platform/text/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

// SimpleIni holds the text as UTF-8; Big5 is converted at the file's edge, so SimpleIni needs no
// converter of its own. Its case-insensitive comparison folds ASCII letters only, which is safe for
// UTF-8 (it would not be for Big5 bytes, whose trail bytes include ASCII letters).
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace platform {

struct IniFile::Data
{
    CSimpleIniA ini{/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false};
    // Every write since the file was read, applied to the file's bytes when it is saved.
    QList<IniAssignment> assignments;
};

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The file's bytes; empty when it does not exist. Throws FileError when it cannot be read.
QByteArray readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        throw FileError(path, QStringLiteral("is a directory, not an INI file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    return bytes;
}

// A line break, or a NUL that would end the text early, cannot stand on one line of the file.
bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(u'\0'));
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path), d(std::make_unique<Data>())
{
    const QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        return;
    const std::string text = utf8(Big5::decode(bytes));
    if (d->ini.LoadData(text) < 0)
        throw FileError(path, QStringLiteral("cannot be parsed as an INI file"));
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *value = d->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const char *value = d->ini.GetValue(utf8(section).c_str(), utf8(key).c_str(), nullptr);
    if (!value)
        return defaultValue;
    bool ok = false;
    const int number = QString::fromUtf8(value).trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasValue(const QString &section, const QString &key) const
{
    return d->ini.KeyExists(utf8(section).c_str(), utf8(key).c_str());
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || hasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw FileError(m_path, QStringLiteral("\"%1\" cannot be a section name").arg(section));
    if (key.trimmed().isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')))
        throw FileError(m_path, QStringLiteral("\"%1\" cannot be a key name").arg(key));
    if (hasLineBreak(value))
        throw FileError(m_path,
                        QStringLiteral("the value of %1 in [%2] contains a line break or a NUL character")
                            .arg(key, section));
    const QString unmappable = Big5::firstUnmappable(section + key + value);
    if (!unmappable.isEmpty())
        throw FileError(
            m_path,
            QStringLiteral("\"%1\" in %2 of [%3] cannot be written in Big5").arg(unmappable, key, section));
    if (d->ini.SetValue(utf8(section).c_str(), utf8(key).c_str(), utf8(value).c_str()) < 0)
        throw FileError(m_path, QStringLiteral("out of memory"));
    d->assignments.append({section, key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The patch follows the reader's rules; this makes sure of it with the reader itself, so that a
// file the two would understand differently is reported instead of saved with a value lost.
void IniFile::requireWrittenValuesReadBack(const QByteArray &bytes) const
{
    CSimpleIniA check{/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false};
    if (check.LoadData(utf8(Big5::decode(bytes))) < 0)
        throw FileError(m_path, QStringLiteral("out of memory"));
    for (const IniAssignment &a : d->assignments) {
        const char *value = check.GetValue(utf8(a.section).c_str(), utf8(a.key).c_str(), nullptr);
        // The reader drops the blanks around a value, as profile files always have.
        const QByteArray expected =
            QByteArray(d->ini.GetValue(utf8(a.section).c_str(), utf8(a.key).c_str(), "")).trimmed();
        if (!value || QByteArray(value).trimmed() != expected)
            throw FileError(m_path, QStringLiteral("cannot be changed so that %1 of [%2] reads back as "
                                                   "written; the file was left as it was")
                                        .arg(a.key, a.section));
    }
}

void IniFile::save()
{
    // The file as it is now, not as it was read: what another program changed in the meantime is
    // kept too. Only the written keys change; see IniPatch.
    const QByteArray bytes = IniPatch::apply(readFile(m_path), d->assignments);
    requireWrittenValuesReadBack(bytes);

    // QSaveFile writes a temporary file in the same directory and renames it over the target on
    // commit(); on any failure the target is left as it was and the temporary file removed.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(m_path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        throw FileError(m_path, cause);
    }
    if (!file.commit())
        throw FileError(m_path, file.errorString());
}

} // namespace platform
