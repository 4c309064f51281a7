// The arithmetic of a bill line: the field rules that turn a unit, a quantity, a price before
// discount and a discount into the unit price and the amount; the line post rule that derives the
// base quantities, the cost per base unit, the margin text, the stock left and the tax-free amount;
// the defaults of a new line; the net cost step of the bill post; and the warehouse check.
//
// Which rules compute depends on the unit mode PROD_CODE (0 packs, 1 sale packages, other: no unit
// arithmetic) and on the amount rounding TOTAL_KIND (0 exact, 1 whole numbers, other: the post
// leaves the amount as the field rules set it). No field rule rounds. Empty numbers count as 0,
// except that an empty discount counts as 100 and the unit-price rule empties the amount when the
// price or the quantity is empty.
#pragma once

#include "platform/dataset/HandlerList.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ClientDataSet;
class Field;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace lines {

struct HeaderFields;
struct LineFields;

class LineRules
{
public:
    // Answers whether a warehouse code names a row of STOCK_ITEM.
    using WarehouseCheck = std::function<bool(const QString &code)>;
    using Clock = std::function<QDateTime()>;

    // header and lines must carry the bill records' fields and outlive this object. The settings
    // are read at every rule (the show step fills them before any line is entered). clock gives
    // the time of a new line's stamp and date; the local time when empty.
    LineRules(platform::ClientDataSet &header, platform::ClientDataSet &lines,
              const settings::BillSettings &settings, platform::Prompter &prompter,
              WarehouseCheck warehouseExists, Clock clock = {});
    ~LineRules();
    LineRules(const LineRules &) = delete;
    LineRules &operator=(const LineRules &) = delete;

    // Binds the field rules, OnNewRecord and BeforePost (the post rule) to the line list, at
    // HandlerStage::Rules; they stay bound until this object goes. Installing again binds anew.
    void install();

    // --- Field rules (each sees the new value of its own field) --------------------------------
    void CDS_InstorageSubV_QTYValidate(platform::Field &field);    // modes 0, 1: AMT
    void CDS_InstorageSubV_PRICEValidate(platform::Field &field);  // modes 0, 1: AMT
    void CDS_InstorageSubB_PRICEValidate(platform::Field &field);  // every mode: V_PRICE
    void CDS_InstorageSubU_DISValidate(platform::Field &field);    // every mode: V_PRICE
    void CDS_InstorageSubV_UNITValidate(platform::Field &field);   // mode 0: B_PRICE by the unit
    void CDS_InstorageSubSTD_COSTValidate(platform::Field &field); // modes 0, 1: the cost-ratio text
    // Every mode: refuses ("分倉代號輸入錯誤..!", platform::Abort) an empty or unknown warehouse.
    void CDS_InstorageSubSTOCK_IDValidate(platform::Field &field);

    // --- New line and line post ----------------------------------------------------------------
    // The new line's defaults, from the header and the settings, in the order their rules need.
    void CDS_InstorageSubNewRecord();
    // The post rule: amount, base quantities and cost, margin, stock left, tax-free amount. Under
    // TOTAL_KIND 1 an empty quantity or unit price refuses the post with a warning naming the
    // empty field (platform::Abort); the line stays in editing with its entries. So does an
    // amount that rounds outside the 32-bit range, which RoundToInt would store as 0.
    void CDS_InstorageSubBeforePost();

    // --- Bill post -----------------------------------------------------------------------------
    // The net cost step for the line being re-posted (in edit state), with the header's tax-kind
    // item (0 外加, 1 內含, 2 免稅, -1 none): net_cost, then FREE_TAX of a tax-exempt line, then
    // FREE_AMT.
    void netCostStep(int taxKindItem);

    // --- Texts ---------------------------------------------------------------------------------
    // RoundToInt(cost * 100 / salePrice) followed by "%"; "100%" when salePrice is 0.
    static QString costRatioText(double cost, double salePrice);
    // RoundToInt((salePrice - cost) * 100 / salePrice) followed by "%"; "100%" when salePrice is 0.
    static QString marginText(double cost, double salePrice);
    // "yymmdd-hhnnss ZZ": the milliseconds written with at least two digits.
    static QString keyInTime(const QDateTime &time);
    static QString taxExemptText(); // "免稅"
    // The refusal of a whole-number amount beyond the 32-bit range.
    static QString amountOutOfRangeMessage();

private:
    bool unitArithmetic() const; // unit mode 0 or 1
    void setVPrice(double bPrice, double uDis);
    void postAmount();
    void postBaseQuantities();

    platform::ClientDataSet &m_lines;
    const settings::BillSettings &m_settings;
    platform::Prompter &m_prompter;
    WarehouseCheck m_warehouseExists;
    Clock m_clock;
    std::unique_ptr<HeaderFields> m_h;
    std::unique_ptr<LineFields> m_l;
    std::vector<platform::Binding> m_bindings;
};

} // namespace lines
