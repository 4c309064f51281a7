// A value read from a settings file, checked against the column or control it ends in. A value
// that cannot fit (a character Big5 cannot hold, longer than its column, an entry its list does
// not have) is named in a problem (file, key, value and why) and treated as absent, so that it
// never reaches a statement or a control as something else.
#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// The problems one show step met, in the order the values were read; the form shows them once.
using SettingProblems = QStringList;

class SettingCheck
{
public:
    // How a column counts its width: the database's own characters (a value bound directly), or
    // the Big5 bytes of the data-set field the value is assigned to.
    enum class Width { Characters, Big5Bytes };

    // value when it is Big5 text that fits width; otherwise an empty text, the problem appended
    // to problems (when given). file is the file's name, key names the value in it.
    static QString text(const QString &file, const QString &key, const QString &value, const QString &column,
                        int width, Width unit, SettingProblems *problems);

    // The entry number text names when it is a whole number from first to last, or -1 (the
    // "nothing selected" the close step writes); fallback for an empty text, and, with the problem
    // appended, for any other.
    static int entry(const QString &file, const QString &key, const QString &value, const QString &control,
                     int first, int last, int fallback, SettingProblems *problems);
};

} // namespace settings
