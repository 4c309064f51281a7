// Reading the seventeen fields of the parameter table Quarvix.dat.
#include "settings/ParameterTable.h"

#include "platform/cdsfile/CdsFile.h"
#include "platform/text/FileError.h"
#include "settings/BillSettings.h"

#include <QDir>

namespace settings {

namespace {

// A setting kept as text whose number is wanted: anything but a whole number counts as 0.
int integerOrZero(const platform::CdsFile &table, const QString &field)
{
    // toInt clears ok for an empty text, for "abc" or "2.5" and for a number beyond the range of
    // int, so these give 0, while "3" gives 3.
    bool ok = false;
    const int value = table.text(0, field).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString ParameterTable::fileName()
{
    return QStringLiteral("Quarvix.dat");
}

QStringList ParameterTable::fieldNames()
{
    return {QStringLiteral("Cost_Tax"),   QStringLiteral("STOCK_ID"),        QStringLiteral("DEP_NO"),
            QStringLiteral("TOTAL_KIND"), QStringLiteral("INBILL_AUTOSHOW"), QStringLiteral("TAX_IN"),
            QStringLiteral("PROD_CODE"),  QStringLiteral("Qty_Dot"),         QStringLiteral("PRICE_DOT"),
            QStringLiteral("TOTAL_DOT"),  QStringLiteral("TAX_DOT"),         QStringLiteral("INSTORAGEBK_ID"),
            QStringLiteral("ACC_LINK"),   QStringLiteral("IBKCHK"),          QStringLiteral("RI_AVG"),
            QStringLiteral("INPDLINE"),   QStringLiteral("PD_FAC_CHK")};
}

// Works in three stages: check the table's shape, fill a local copy, then hand over the copy and
// the problems. An exception in the first two stages leaves both the settings and the caller's
// problem list as they were.
void ParameterTable::read(const QString &hostDir, BillSettings &settings, SettingProblems *problems)
{
    const QString path = QDir(hostDir).filePath(fileName());
    const platform::CdsFile table = platform::CdsFile::load(path);
    // The fields are checked before the row count, so a file that lacks a field is reported for
    // that field even when it has no record either.
    for (const QString &name : fieldNames())
        table.requireField(name);
    if (table.rowCount() == 0)
        throw platform::FileError(path, QStringLiteral("has no record"));

    // Problems collect here first. Appended directly, they would stay in the caller's list when a
    // later field such as TAX_IN throws and none of the values is taken over.
    SettingProblems found;
    const auto code = [&](const QString &field) {
        return SettingCheck::text(fileName(), field, table.text(0, field), field, kCodeWidth,
                                  SettingCheck::Width::Big5Bytes, &found);
    };
    // Starting from the caller's record keeps the members this table does not supply, such as
    // billKind, userid and buyClass, through the assignment at the end.
    BillSettings read = settings;
    read.Cost_Tax = integerOrZero(table, QStringLiteral("Cost_Tax"));
    read.STOCK_ID = code(QStringLiteral("STOCK_ID"));
    read.DEP_NO = code(QStringLiteral("DEP_NO"));
    read.TOTAL_KIND = int(table.integer(0, QStringLiteral("TOTAL_KIND")));
    read.INBILL_AUTOSHOW = table.text(0, QStringLiteral("INBILL_AUTOSHOW"));
    // The empty text is caught before real() is asked, so a blank rate counts as 0 instead of
    // ending the whole read.
    read.TAX_IN =
        table.text(0, QStringLiteral("TAX_IN")).isEmpty() ? 0.0 : table.real(0, QStringLiteral("TAX_IN"));
    read.PROD_CODE =
        table.isNull(0, QStringLiteral("PROD_CODE")) ? 0 : int(table.integer(0, QStringLiteral("PROD_CODE")));
    read.Qty_Dot = integerOrZero(table, QStringLiteral("Qty_Dot"));
    read.PRICE_DOT = integerOrZero(table, QStringLiteral("PRICE_DOT"));
    read.TOTAL_DOT = integerOrZero(table, QStringLiteral("TOTAL_DOT"));
    read.TAX_DOT = integerOrZero(table, QStringLiteral("TAX_DOT"));
    read.INSTORAGEBK_ID = integerOrZero(table, QStringLiteral("INSTORAGEBK_ID"));
    read.ACC_LINK = table.text(0, QStringLiteral("ACC_LINK"));
    read.IBKCHK = integerOrZero(table, QStringLiteral("IBKCHK"));
    read.RI_AVG = integerOrZero(table, QStringLiteral("RI_AVG"));
    read.INPDLINE = integerOrZero(table, QStringLiteral("INPDLINE"));
    read.PD_FAC_CHK = integerOrZero(table, QStringLiteral("PD_FAC_CHK"));
    // The only write to the caller's record; it must stay after the last field read.
    settings = read;
    if (problems)
        problems->append(found);
}

} // namespace settings
