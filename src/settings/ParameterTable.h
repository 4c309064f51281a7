// Quarvix.dat in the host directory: the suite's system parameter table, a client-dataset file.
// Its first record holds the seventeen fields the bill form reads.
#pragma once

#include "settings/SettingCheck.h"

#include <QString>
#include <QStringList>

namespace settings {

struct BillSettings;

class ParameterTable
{
public:
    static QString fileName(); // "Quarvix.dat"
    // The seventeen field names, in the order they are read.
    static QStringList fieldNames();
    // Loads the file and reads its first record into the settings:
    //  - Cost_Tax, Qty_Dot, PRICE_DOT, TOTAL_DOT, TAX_DOT, INSTORAGEBK_ID, IBKCHK, RI_AVG, INPDLINE,
    //    PD_FAC_CHK: the text as an integer, 0 for a text that is not one;
    //  - STOCK_ID, DEP_NO, INBILL_AUTOSHOW, ACC_LINK: the text; a STOCK_ID or DEP_NO that cannot
    //    fit the 10 Big5 bytes of its column is named in problems and read as empty;
    //  - TOTAL_KIND: the integer value;
    //  - TAX_IN: 0 for an empty text, otherwise the value as a real number;
    //  - PROD_CODE: 0 for null, otherwise the integer value.
    // Throws platform::FileError for a missing or unreadable file, a file without a record, a
    // missing field, or a TOTAL_KIND, TAX_IN or PROD_CODE that is not a number. Nothing is written
    // to the settings unless every field was read.
    static void read(const QString &hostDir, BillSettings &settings, SettingProblems *problems = nullptr);
    static constexpr int kCodeWidth = 10;
};

} // namespace settings
