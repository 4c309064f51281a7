// The exchange files of the purchase-history library. FormQuillon.ini, written by the bill form,
// names the supplier (section "PUB", key "FAC_ID"); WENTLOW.CDS, written here when the clerk
// confirms, lists every product shown, in the order shown: fields "chk" ("Y" picked, "N" not) and
// "TEMPPRODID" (the product code the bill form resolves).
#pragma once

#include <QList>
#include <QString>

namespace quillon {

struct Pick
{
    QString prodId;
    bool picked = false;
};

class PickFile
{
public:
    static QString settingsFileName(); // "FormQuillon.ini"
    static QString fileName();         // "WENTLOW.CDS"
    // FAC_ID of FormQuillon.ini; empty when the file or the key is missing. Throws platform::FileError.
    static QString supplierOf(const QString &settingsPath);
    // Replaces the file atomically. Throws platform::FileError.
    static void write(const QString &path, const QList<Pick> &picks);
};

} // namespace quillon
