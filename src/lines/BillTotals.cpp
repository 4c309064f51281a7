// The header totals of a bill.
#include "lines/BillTotals.h"

#include "lines/HeaderFields.h"
#include "lines/RoundToInt.h"
#include "platform/core/Abort.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

namespace lines {

namespace {

// RoundToInt, remembering a value it could not hold (its 0 would stand in for that amount).
int roundTotal(bool &outOfRange, double value)
{
    if (!RoundsIntoInt(value))
        outOfRange = true;
    return RoundToInt(value);
}

} // namespace

BillTotals::BillTotals(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                       platform::Aggregate &subTotal, platform::Aggregate &subTfree,
                       const settings::BillSettings &settings, std::function<bool()> listLoaded,
                       platform::Prompter &prompter)
    : m_header(header), m_lines(lines), m_subTotal(subTotal), m_subTfree(subTfree), m_settings(settings),
      m_listLoaded(std::move(listLoaded)), m_prompter(prompter), m_h(std::make_unique<HeaderFields>(header))
{
}

BillTotals::~BillTotals() = default;

void BillTotals::install()
{
    using platform::HandlerStage;
    m_bindings.clear();
    m_bindings.push_back(m_lines.afterPost().bind(HandlerStage::Follow,
                                                  [this](platform::ClientDataSet &) { recalcForPostedLine(); }));
    m_bindings.push_back(m_lines.afterDelete().bind(
        HandlerStage::Follow, [this](platform::ClientDataSet &) { recalcForDeletedLine(); }));
    m_bindings.push_back(m_h->TAX_KIND->onValidate().bind(HandlerStage::Follow,
                                                          [this](platform::Field &) { recalcForTaxKind(); }));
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
    m_outOfRange = false;
    // Sums of whole numbers are formed in 64 bits: each total fits 32 bits, their sum may not.
    qint64 tfree = roundTotal(m_outOfRange, m_subTfree.asFloat());
    h.TFREE_AMT->setAsFloat(double(tfree));
    qint64 money = 0;
    switch (taxKindItem()) {
    case 0: {
        const qint64 amt = qint64(roundTotal(m_outOfRange, m_subTotal.asFloat())) - tfree;
        const qint64 tax = roundTotal(m_outOfRange, double(amt) * taxIn);
        money = amt + tax + tfree;
        h.TOTAL_AMT->setAsFloat(double(amt));
        h.TOTAL_TAX->setAsFloat(double(tax));
        h.TOTAL_MONEY->setAsFloat(double(money));
        break;
    }
    case 1: {
        money = roundTotal(m_outOfRange, m_subTotal.asFloat());
        h.TOTAL_MONEY->setAsFloat(double(money));
        const qint64 firstAmt = roundTotal(m_outOfRange, double(money - tfree) / (1 + taxIn));
        h.TOTAL_AMT->setAsFloat(double(firstAmt));
        const qint64 tax = roundTotal(m_outOfRange, double(firstAmt) * taxIn);
        h.TOTAL_TAX->setAsFloat(double(tax));
        // The subtotal is what is left of the total after tax and the tax-free part, so the
        // three always add up to the total.
        h.TOTAL_AMT->setAsFloat(double(money - tax - tfree));
        break;
    }
    case 2:
        tfree = roundTotal(m_outOfRange, m_subTotal.asFloat());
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
        h.TOTAL_DISCOUNT->setAsFloat(
            double(money - roundTotal(m_outOfRange, discount * double(money) / 100)));
    else
        h.TOTAL_DISCOUNT->setAsFloat(0);
}

void BillTotals::recalcForPostedLine()
{
    RecalcBillTotals();
}

void BillTotals::recalcForDeletedLine()
{
    // With the last line gone the sums are empty; the header keeps the totals it had.
    if (m_lines.recordCount() > 0)
        RecalcBillTotals();
}

void BillTotals::recalcForTaxKind()
{
    // Assigning the kind the bill already has (the supplier check does, with the supplier's) is
    // no change: the stored totals stay as they are.
    const platform::Field &kind = *m_h->TAX_KIND;
    if (kind.textOf(kind.storedValue()) == kind.asString())
        return;
    if (m_listLoaded && m_listLoaded() && m_header.isEditing() && m_lines.isActive() &&
        m_lines.recordCount() > 0)
        RecalcBillTotals();
}

void BillTotals::billPostStep()
{
    const HeaderFields &h = *m_h;
    if (h.IDISCOUNT->isNull())
        h.IDISCOUNT->setAsFloat(100);
    // The re-post of the lines has just recomputed the totals; without lines they are the
    // header's own and no recomputation of another bill counts.
    bool outOfRange = m_outOfRange && m_lines.isActive() && m_lines.recordCount() > 0;
    const double money = h.TOTAL_MONEY->asFloat();
    h.TOTAL_DISCOUNT->setAsFloat(money - roundTotal(outOfRange, h.IDISCOUNT->asFloat() * money / 100));
    if (!setUnpaidAmountChecked())
        outOfRange = true;
    if (outOfRange) {
        m_prompter.warning(totalOutOfRangeMessage());
        throw platform::Abort();
    }
}

QString BillTotals::totalOutOfRangeMessage()
{
    return QStringLiteral("單據金額超出範圍(-2147483648～2147483647)，無法存檔..!");
}

void BillTotals::setUnpaidAmount()
{
    setUnpaidAmountChecked();
}

bool BillTotals::setUnpaidAmountChecked()
{
    const HeaderFields &h = *m_h;
    const double allowance = h.TOTAL_DISCOUNT2->asFloat(); // 0 when empty
    bool outOfRange = false;
    const int unpaid = roundTotal(outOfRange, h.TOTAL_MONEY->asFloat() - h.TOTAL_DISCOUNT->asFloat() -
                                                  h.PAYED_AMT->asFloat() - allowance);
    h.SURPLUS->setAsFloat(double(-qint64(unpaid)));
    return !outOfRange;
}

} // namespace lines
