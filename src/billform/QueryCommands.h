// The bill form's query commands: the bill, header and line searches that move to a bill, the
// filter search that replaces the bill list, the single-product and packaging searches that put
// product codes into lines, and the purchase-history window. Each drives one dialog of
// QueryDialogs; none writes to the database. Without dialogs the commands do nothing.
//
// Lines change only through their TEMPPRODID field, by the line list's ordinary append and edit,
// so the line list's own guards and the product rules apply to every code put in.
#pragma once

#include <QString>

namespace data {
class BillDataSets;
}

namespace platform {
class ClientDataSet;
}

namespace billform {

class DrovemarleViewState;
class QueryDialogs;

class QueryCommands
{
public:
    // Both references must outlive this object.
    QueryCommands(data::BillDataSets &sets, const DrovemarleViewState &view);

    void setDialogs(QueryDialogs *dialogs) { m_dialogs = dialogs; }
    QueryDialogs *dialogs() const { return m_dialogs; }

    // "查詢F1" after the browse-right gate, and "主檔查詢": the single-pick dialog over the bill
    // list (INSTORAGEBK_MASTER); a confirmed pick moves the list to the bill with the picked
    // MASTERBILLID when the list holds it, otherwise the current bill stays.
    void searchByMaster();
    // "子檔查詢": the single-pick dialog over the line list (INSTORAGEBK_SUB); a confirmed pick
    // moves to the bill holding the picked line, by the same rule.
    void searchByLine();
    // "篩選查詢": as "主檔查詢"; when a search was run in the dialog, the bill list is first
    // replaced with the rows that search found (its command run again with its pattern bound,
    // newest number first as the other bill lists; the list-loaded flag is clear while the list
    // reloads). The period label is not touched.
    void filterSearch();
    // "單品查詢": the multi-pick product dialog with the code mode of the product-code group. One
    // appended line per picked code, in order (the last one stays new); with no code picked the
    // current line (a new one on an empty list) gets the code of the row confirmed.
    void pickProducts();
    // "包裝查詢": the single-pick dialog over the selling packages (CDS_ProdSale, PROD_SALE); the
    // current line (a new one on an empty list) gets the picked SAL_BARCODE.
    void pickPackage();
    // "歷史進價": the purchase-history dialog with the header's supplier and the current line's
    // code (empty without a line).
    void showPurchaseHistory();

    // The selling packages, opened when still closed ("select * from PROD_SALE" ordered by
    // SAL_BARCODE), with their fields and labels defined before the first opening.
    void ensureProdSaleOpen();

private:
    // Shows the single-pick dialog over source (DS_Search pointed at it first); true when the
    // user confirmed.
    bool pickFrom(const QString &tableName, platform::ClientDataSet &source);
    QString pickedBillId() const;
    void moveToBill(const QString &billId);
    void assignCodeToCurrentLine(const QString &code);

    data::BillDataSets &m_sets;
    const DrovemarleViewState &m_view;
    QueryDialogs *m_dialogs = nullptr;
};

} // namespace billform
