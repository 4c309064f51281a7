// The user's permission table CDS_Power, loaded from Power.dat in the host directory: one row per
// form (Form_name) with the rights S_INSERT, S_DELETE, S_EDIT, S_POST, S_BROWSE and S_PRINT.
#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QString>

namespace baseform {

class PowerTable
{
public:
    static QString fileName(); // "Power.dat"

    PowerTable();
    // Loads the file into CDS_Power and opens it. Throws platform::FileError for a missing or
    // unreadable file, platform::DataSetError for one without a Form_name column.
    void load(const QString &path);
    bool isLoaded() const { return m_table.isActive(); }

    // The right's value for the form: the row whose Form_name equals formName exactly (letter
    // case counts), its column named rightName as an integer (a null reads 0). 0 when no row
    // matches. Throws platform::DataSetError naming the column when a matching row exists but the
    // table has no such column, or when its value is not a whole number.
    int GetPower(const QString &formName, const QString &rightName) const;
    // A right is granted only at exactly 1.
    bool granted(const QString &formName, const QString &rightName) const
    {
        return GetPower(formName, rightName) == 1;
    }

    platform::ClientDataSet &CDS_Power() { return m_table; }

private:
    mutable platform::ClientDataSet m_table;
};

} // namespace baseform
