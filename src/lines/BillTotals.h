// The bill header's totals from its lines and its tax kind: the tax-free amount, the subtotal, the
// tax, the grand total and the discount amount, all whole numbers (RoundToInt). They are stored
// header values, recomputed after every stored line, after a deletion that leaves lines, and when
// the tax kind changes; the bill post completes the discount and the unpaid amount.
#pragma once

#include "platform/dataset/HandlerList.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Aggregate;
class ClientDataSet;
class Field;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace lines {

struct HeaderFields;

class BillTotals
{
public:
    // subTotal and subTfree are the line list's sums of AMT and FREE_AMT. listLoaded answers
    // whether the header list has been opened (the form's list-loaded flag). The prompter shows
    // the bill post's refusal of totals beyond the 32-bit range.
    BillTotals(platform::ClientDataSet &header, platform::ClientDataSet &lines, platform::Aggregate &subTotal,
               platform::Aggregate &subTfree, const settings::BillSettings &settings,
               std::function<bool()> listLoaded, platform::Prompter &prompter);
    ~BillTotals();
    BillTotals(const BillTotals &) = delete;
    BillTotals &operator=(const BillTotals &) = delete;

    // Binds the line list's AfterPost and AfterDelete, and the header's TAX_KIND rule: the tax-kind
    // group bsSkinDBRadioGroup2 changes the bill's tax kind by assigning that field.
    void install();

    // The selected item of the tax-kind group: TAX_KIND "0", "1", "2" give 0 外加, 1 內含, 2 免稅;
    // anything else selects none (-1).
    int taxKindItem() const;

    // Recomputes TFREE_AMT, TOTAL_AMT, TOTAL_TAX, TOTAL_MONEY and TOTAL_DISCOUNT from the line sums,
    // the tax-kind item and IDISCOUNT. The header must be in insert or edit state. With no item
    // selected only TFREE_AMT is set.
    void RecalcBillTotals();

    void CDS_InstorageSubAfterPost();   // RecalcBillTotals
    void CDS_InstorageSubAfterDelete(); // RecalcBillTotals while a line remains; else totals kept
    // The tax kind changed (the new TAX_KIND is being assigned): recomputes when the header list
    // is loaded, the header is being inserted or edited and the bill has a stored line.
    void bsSkinDBRadioGroup2Change();

    // The bill post's last step, after every line was re-posted: an empty IDISCOUNT becomes 100,
    // then TOTAL_DISCOUNT and the unpaid amount are set. When a rounding of the last
    // recomputation or of this step lay outside the 32-bit range (RoundToInt's 0 standing in for
    // the amount), the post is refused with totalOutOfRangeMessage() (platform::Abort).
    void billPostStep();
    static QString totalOutOfRangeMessage();
    // SURPLUS := -RoundToInt(TOTAL_MONEY - TOTAL_DISCOUNT - PAYED_AMT - TOTAL_DISCOUNT2), the
    // unpaid amount with the opposite sign (an empty allowance counts as 0); the allowance rule
    // of the header sets it the same way.
    void setUnpaidAmount();

private:
    // setUnpaidAmount; false when the unpaid amount lay outside the 32-bit range.
    bool setUnpaidAmountChecked();

    platform::ClientDataSet &m_header;
    platform::ClientDataSet &m_lines;
    platform::Aggregate &m_subTotal;
    platform::Aggregate &m_subTfree;
    const settings::BillSettings &m_settings;
    std::function<bool()> m_listLoaded;
    platform::Prompter &m_prompter;
    std::unique_ptr<HeaderFields> m_h;
    bool m_outOfRange = false; // a rounding of the last recomputation lay outside the 32-bit range
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace lines
