// PT600.ini, written by the bill form before every call: section "PT600", MODE (0: read the
// terminal's export file) and CLASS (5: the record layout "code,quantity,unit"). These are the
// only ones this library reads; any other pair is refused with a message.
#pragma once

#include <QString>

namespace pt600 {

struct Pt600Settings
{
    int mode = -1;
    int clazz = -1;

    static QString fileName(); // "PT600.ini"
    // A missing file or key reads as -1. Throws platform::FileError for an unreadable file.
    static Pt600Settings read(const QString &path);
    // Empty when this library can work with the settings, else why not.
    QString problem() const;
};

} // namespace pt600
