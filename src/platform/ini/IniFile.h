// An INI file with the classic profile semantics the settings rely on: values read with a default
// when the file, the section or the key is absent; sections and keys case-insensitive; text in
// Big5 on disk; the whole file replaced atomically when it is saved.
#pragma once

#include <QString>
#include <memory>

namespace platform {

class IniFile
{
public:
    // Reads the file. A file that does not exist reads as empty (every value its default); one that
    // exists but cannot be read throws FileError.
    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;

    const QString &path() const { return m_path; }

    // The value as written (an empty value is an empty text, not the default).
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The value as a decimal integer; the default when absent or when the text is not a whole
    // number that fits in an int ("12abc", "", "1.5").
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // readInteger() != 0, so "1" is true and "0" false; the default when absent or not a number.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool hasValue(const QString &section, const QString &key) const;

    // Writes change the file's contents in memory, creating the section or the key when absent
    // (an existing one keeps its spelling and place); nothing reaches the disk until save().
    // A value without a Big5 form, or a name or value that cannot stand on one line of the file,
    // throws FileError and changes nothing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes the whole file in Big5 to a temporary file beside it and renames it over the old one,
    // so that a failure or a crash leaves either the old file or the new one, never a part of
    // either. Throws FileError naming the file and the cause; the old file is then intact.
    void save();

private:
    struct Data;
    QString m_path;
    std::unique_ptr<Data> d;
};

} // namespace platform
