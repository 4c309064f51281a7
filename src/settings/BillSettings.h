// The module-wide record of settings and working context: what the bill form knows about its
// installation, its user and the month being browsed. Filled by the form's show step from the
// settings files beside the host program; read by every rule. One instance per loaded module
// (instance()); the logic objects take it by reference so tests can use their own.
#pragma once

#include <QString>

namespace settings {

struct BillSettings
{
    // BillKind.ini [Instoragebk] billkind: prefixed to the caption, limits the header list.
    QString billKind;
    // "YYYY/MM": the month being browsed; the current month at show, then the period commands.
    QString period;
    // Quarvix.ini [privite] userid and storeid.
    QString userid;
    QString storeid;

    // Quarvix.dat, first record.
    int Cost_Tax = 0;        // average-cost unit cost: 0 net cost, 1 STD_COST
    QString STOCK_ID;        // default warehouse of a new bill
    QString DEP_NO;          // default accounting department of a new bill
    int TOTAL_KIND = 0;      // 0 line amount unrounded, 1 rounded to a whole number
    QString INBILL_AUTOSHOW; // exactly "True": the show step asks the purchase kind
    double TAX_IN = 0;       // tax rate as a fraction
    int PROD_CODE = 0;       // unit mode: 0 packs, 1 sale packages, other: no lookup
    int Qty_Dot = 0;         // decimals of line quantities
    int PRICE_DOT = 0;       // decimals of line prices and amounts
    int TOTAL_DOT = 0;       // decimals of the header totals
    int TAX_DOT = 0;         // decimals of the header tax
    int INSTORAGEBK_ID = 0;  // bill-number scheme 0, 1 or 2
    QString ACC_LINK;        // exactly "Y": the accounting-link box is offered
    int IBKCHK = 0;          // 0: a product must have been bought from the supplier before
    int RI_AVG = 0;          // 0: saving recomputes average costs
    int INPDLINE = 0;        // 1: keep a snapshot of the lines as loaded
    int PD_FAC_CHK = 0;      // 1 warns, 2 refuses another main supplier

    // BUY_CLASS of every new bill: "U", "S" or empty; changed only by the purchase-kind question.
    QString buyClass;

    // The code the product- or supplier-maintenance library reported last (its Ombrace): empty at
    // load, kept while the module lives; product resolution reads it after creating a product.
    QString createdCode;

    // The module's one record, empty (texts empty, numbers 0) until the first show step.
    static BillSettings &instance();
};

} // namespace settings
