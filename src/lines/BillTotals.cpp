// The header totals of a bill.
#include "lines/BillTotals.h"

#include "lines/HeaderFields.h"
#include "lines/RoundToInt.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "settings/BillSettings.h"

namespace lines {

BillTotals::BillTotals(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                       platform::Aggregate &subTotal, platform::Aggregate &subTfree,
                       const settings::BillSettings &settings, std::function<bool()> listLoaded)
    : m_header(header), m_lines(lines), m_subTotal(subTotal), m_subTfree(subTfree), m_settings(settings),
      m_listLoaded(std::move(listLoaded)), m_h(std::make_unique<HeaderFields>(header))
{
}

BillTotals::~BillTotals() = default;

void BillTotals::install()
{
    m_lines.setAfterPost([this](platform::ClientDataSet &) { CDS_InstorageSubAfterPost(); });
    m_lines.setAfterDelete([this](platform::ClientDataSet &) { CDS_InstorageSubAfterDelete(); });
    m_h->TAX_KIND->setOnValidate([this](platform::Field &) { bsSkinDBRadioGroup2Change(); });
}

int BillTotals::taxKindItem() const
{
    const QString kind = m_h->TAX_KIND->asString();
    if (kind == QLatin1String("0"))
        return 0;
    if (kind == QLatin1String("1"))
        return 1;
    if (kind == QLatin1String("2"))
        return 2;
    return -1;
}

void BillTotals::RecalcBillTotals()
{
    const HeaderFields &h = *m_h;
    const double taxIn = m_settings.TAX_IN;
    // Sums of whole numbers are formed in 64 bits: each total fits 32 bits, their sum may not.
    qint64 tfree = RoundToInt(m_subTfree.asFloat());
    h.TFREE_AMT->setAsFloat(double(tfree));
    qint64 money = 0;
    switch (taxKindItem()) {
    case 0: {
        const qint64 amt = qint64(RoundToInt(m_subTotal.asFloat())) - tfree;
        const qint64 tax = RoundToInt(double(amt) * taxIn);
        money = amt + tax + tfree;
        h.TOTAL_AMT->setAsFloat(double(amt));
        h.TOTAL_TAX->setAsFloat(double(tax));
        h.TOTAL_MONEY->setAsFloat(double(money));
        break;
    }
    case 1: {
        money = RoundToInt(m_subTotal.asFloat());
        h.TOTAL_MONEY->setAsFloat(double(money));
        const qint64 firstAmt = RoundToInt(double(money - tfree) / (1 + taxIn));
        h.TOTAL_AMT->setAsFloat(double(firstAmt));
        const qint64 tax = RoundToInt(double(firstAmt) * taxIn);
        h.TOTAL_TAX->setAsFloat(double(tax));
        // The subtotal is what is left of the total after tax and the tax-free part, so the
        // three always add up to the total.
        h.TOTAL_AMT->setAsFloat(double(money - tax - tfree));
        break;
    }
    case 2:
        tfree = RoundToInt(m_subTotal.asFloat());
        money = tfree;
        h.TFREE_AMT->setAsFloat(double(tfree));
        h.TOTAL_MONEY->setAsFloat(double(money));
        h.TOTAL_AMT->setAsFloat(0);
        h.TOTAL_TAX->setAsFloat(0);
        break;
    default:
        return;
    }
    const double discount = h.IDISCOUNT->asFloat(); // empty counts as 0 until the bill post
    if (discount != 100)
        h.TOTAL_DISCOUNT->setAsFloat(double(money - RoundToInt(discount * double(money) / 100)));
    else
        h.TOTAL_DISCOUNT->setAsFloat(0);
}

void BillTotals::CDS_InstorageSubAfterPost()
{
    RecalcBillTotals();
}

void BillTotals::CDS_InstorageSubAfterDelete()
{
    // With the last line gone the sums are empty; the header keeps the totals it had.
    if (m_lines.recordCount() > 0)
        RecalcBillTotals();
}

void BillTotals::bsSkinDBRadioGroup2Change()
{
    if (m_listLoaded && m_listLoaded() && m_header.isEditing() && m_lines.isActive() &&
        m_lines.recordCount() > 0)
        RecalcBillTotals();
}

void BillTotals::billPostStep()
{
    const HeaderFields &h = *m_h;
    if (h.IDISCOUNT->isNull())
        h.IDISCOUNT->setAsFloat(100);
    const double money = h.TOTAL_MONEY->asFloat();
    h.TOTAL_DISCOUNT->setAsFloat(money - RoundToInt(h.IDISCOUNT->asFloat() * money / 100));
    setUnpaidAmount();
}

void BillTotals::setUnpaidAmount()
{
    const HeaderFields &h = *m_h;
    const double allowance = h.TOTAL_DISCOUNT2->asFloat(); // 0 when empty
    const int unpaid = RoundToInt(h.TOTAL_MONEY->asFloat() - h.TOTAL_DISCOUNT->asFloat() -
                                  h.PAYED_AMT->asFloat() - allowance);
    h.SURPLUS->setAsFloat(double(-qint64(unpaid)));
}

} // namespace lines
