// Quarvix.ini in the host directory: the signed-in user and the store.
#pragma once

#include "settings/SettingCheck.h"

#include <QString>

namespace settings {

struct BillSettings;

class QuarvixIni
{
public:
    static QString fileName(); // "Quarvix.ini"
    // [privite] userid and storeid into the settings; empty when absent, and, named in problems,
    // when a value cannot fit where it ends: userid the 10 Big5 bytes of CHG_USER and EMPLOYEE_ID,
    // storeid those of STORE_ID (which also keeps a bill number within its 20 characters).
    static void read(const QString &hostDir, BillSettings &settings, SettingProblems *problems = nullptr);
    static constexpr int kCodeWidth = 10;
};

} // namespace settings
