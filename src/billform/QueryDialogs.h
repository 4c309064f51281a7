// The modal dialogs the form's query commands open, beyond the single pick of the header rules:
// what the single-pick dialog gives back after a confirmation (a field of the pick, the last
// search), the multi-pick product dialog and the purchase-history dialog. The widget layer
// implements it with the real dialogs; tests use a scripted implementation.
#pragma once

#include "billform/HeaderDialogs.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace billform {

// The last search run in a single-pick dialog, as a command to run again with its pattern bound:
// command holds the parameter :PATTERN and never the user's text. Empty when no search was run.
struct LastSearch
{
    QString command;
    QString pattern;
    bool isEmpty() const { return command.isEmpty(); }
};

// What the multi-pick product dialog gives back.
struct MultiPickResult
{
    bool confirmed = false;
    QStringList pickedCodes; // in the order picked, duplicates kept
    QString pickedCode;      // the code of the row current at the confirmation
};

class QueryDialogs : public HeaderDialogs
{
public:
    // After singlePick returned true, before anything else is shown: the value of the field named
    // fieldName (case ignored) at the current row of the data set the search source shows now;
    // an invalid QVariant for an unknown name.
    virtual QVariant pickedFieldValue(const QString &fieldName) = 0;
    // After singlePick: the last search run in that showing (empty when none was run).
    virtual LastSearch lastSearch() = 0;
    // Shows the multi-pick product dialog over PRODUCT with the given code mode (0 PROD_ID,
    // 1 PROD_ID2, 2 PROD_BARCODE, 3 PROD_ID) and its searches on connection.
    virtual MultiPickResult multiPickProducts(int codeMode, data::BrowsingConnection &connection) = 0;
    // Shows the purchase-history dialog with its three boxes filled; nothing is read back.
    virtual void purchaseHistory(const QString &supplierCode, const QString &supplierName,
                                 const QString &productCode, data::BrowsingConnection &connection) = 0;
};

} // namespace billform
