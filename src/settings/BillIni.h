// Bill.ini in the host directory: the interface choices the suite's bill forms keep per user, one
// section per form (the form's component name followed by "Bk"). Read by the show step, written
// by the close step.
#pragma once

#include "settings/SettingCheck.h"

#include <QString>

namespace settings {

struct BillFormChoices
{
    int pidClass = 0;      // PID_CLASS: selected entry of the product-code group
    bool accCheck = false; // acc_check: tick of the accounting-link box (1/0)
    int subgridIndex = -1; // SUBGRID_INDEX: selected entry of the last-input-column box
    // RETURN_CONFIRM (1/0): a bill with a line beyond the return limits is saved only after a
    // question listing those lines. No control shows it; the store sets it in the file.
    bool returnConfirm = false;
};

class BillIni
{
public:
    static QString fileName(); // "Bill.ini"
    // "FormDrovemarle" gives "FormDrovemarleBk".
    static QString sectionOf(const QString &formName);
    // The keys of the section; the defaults when absent: PID_CLASS 0, acc_check false,
    // RETURN_CONFIRM false, SUBGRID_INDEX defaultSubgridIndex (the number of grid columns minus 1).
    // A PID_CLASS that is no entry of the product-code group's four, or a SUBGRID_INDEX that is no
    // column of the grid (-1, nothing selected, is one), is named in problems and gives the default.
    static BillFormChoices read(const QString &hostDir, const QString &formName, int defaultSubgridIndex,
                                SettingProblems *problems = nullptr);
    static constexpr int kProductCodeEntries = 4;
    // Writes the four keys into the section, creating the file, the section or a key when absent.
    // The file is shared with the suite's other bill forms: every byte but the four values stays
    // as it was (platform::IniFile::save). Throws platform::FileError when the file cannot be read
    // or written; the old file is then intact.
    static void write(const QString &hostDir, const QString &formName, const BillFormChoices &choices);
};

} // namespace settings
