// An INI file with the classic profile semantics the settings rely on: values read with a default
// when the file, the section or the key is absent; sections and keys case-insensitive; text in
// Big5 on disk. The files are shared with other programs of the suite, so saving changes the
// written keys only and keeps every other byte of the file; the file is replaced atomically.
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

    // Writes change the values read from this object at once, creating the section or the key when
    // absent (an existing one keeps its spelling and place); nothing reaches the disk until save().
    // A value without a Big5 form, or a name or value that cannot stand on one line of the file,
    // throws FileError and changes nothing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

    // Reads the file again as it is now and applies every write made through this object to its
    // bytes: the value of a key the reader finds is replaced in place, a missing key is added at
    // the end of its section, a missing section at the end of the file, in Big5 and with the
    // file's line breaks; every other byte stays as it was (IniPatch). The result goes to a
    // temporary file beside it that is renamed over the old one, so that a failure or a crash
    // leaves either the old file or the new one, never a part of either. Throws FileError naming
    // the file and the cause (also when the file can no longer be read); the old file is then
    // intact.
    void save();

private:
    // Throws FileError unless the reader finds every written value in the bytes about to be saved.
    void requireWrittenValuesReadBack(const QByteArray &bytes) const;
    struct Data;
    QString m_path;
    std::unique_ptr<Data> d;
};

} // namespace platform
