// Checking settings values against where they end.
#include "settings/SettingCheck.h"

#include "platform/text/Big5.h"

namespace settings {

namespace {

// Decides whether a value from a settings file may be used: text() tests it against Big5 and a
// column width, entry() against a range of entry numbers. Both report a rejected value through
// add(), which drops the message when the caller gave no list, so the result is the same with or
// without one.
void add(SettingProblems *problems, const QString &file, const QString &key, const QString &value,
         const QString &why)
{
    if (problems)
        problems->append(
            QStringLiteral("%1: the value \"%2\" of %3 %4; it is not used").arg(file, value, key, why));
}

} // namespace

QString SettingCheck::text(const QString &file, const QString &key, const QString &value,
                           const QString &column, int width, Width unit, SettingProblems *problems)
{
    // Tested before the length, so a value that fails both tests gives one problem, the one naming
    // the character.
    const QString bad = platform::Big5::firstUnencodable(value);
    if (!bad.isEmpty()) {
        add(problems, file, key, value, QStringLiteral("holds '%1', which Big5 cannot hold").arg(bad));
        return QString();
    }
    const bool characters = unit == Width::Characters;
    // Four Chinese characters measure 4 as Characters but 8 as Big5Bytes.
    const int length = characters ? int(value.size()) : platform::Big5::byteWidth(value);
    if (length > width) {
        add(problems, file, key, value,
            QStringLiteral("is longer than the %1 %2 of %3")
                .arg(width)
                .arg(characters ? QStringLiteral("characters") : QStringLiteral("Big5 bytes"), column));
        return QString();
    }
    return value;
}

int SettingCheck::entry(const QString &file, const QString &key, const QString &value, const QString &control,
                        int first, int last, int fallback, SettingProblems *problems)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    bool ok = false;
    const int number = trimmed.toInt(&ok, 10);
    // -1 passes although it lies outside 0 to 3; with that range, 4 goes on to the problem and the
    // fallback.
    if (ok && (number == -1 || (number >= first && number <= last)))
        return number;
    add(problems, file, key, value,
        QStringLiteral("is no entry of %1 (%2 to %3)").arg(control).arg(first).arg(last));
    return fallback;
}

} // namespace settings
