// BillKind.ini in the host directory: the bill kind of this module.
#pragma once

#include "settings/SettingCheck.h"

#include <QString>

namespace settings {

class BillKindIni
{
public:
    static QString fileName(); // "BillKind.ini"
    // [Instoragebk] billkind; empty when the file or the key is absent, and, named in problems,
    // when the value cannot be a BILL_KIND (not Big5 text, longer than its 4 characters).
    static QString readBillKind(const QString &hostDir, SettingProblems *problems = nullptr);
    // BILL_KIND's width in characters: the kind is bound as it is to the header lists and writes.
    static constexpr int kBillKindWidth = 4;
};

} // namespace settings
