// The field rules, the post rule, the new-line defaults and the net cost step of a bill line.
#include "lines/LineRules.h"

#include "lines/HeaderFields.h"
#include "lines/LineFields.h"
#include "lines/RoundToInt.h"
#include "lines/UnitFactor.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

#include <QStringList>

namespace lines {

namespace {

// An empty discount means the full price: 200 with U_DIS empty stays 200, while an entered 0 is
// not empty and brings the price to 0.
double discountOrFull(const platform::Field &uDis)
{
    return uDis.isNull() ? 100.0 : uDis.asFloat();
}

} // namespace

// Only the references and the field accessors are set up here. No rule runs on the line list until
// install() binds it.
LineRules::LineRules(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                     const settings::BillSettings &settings, platform::Prompter &prompter,
                     WarehouseCheck warehouseExists, Clock clock)
    : m_lines(lines), m_settings(settings), m_prompter(prompter),
      m_warehouseExists(std::move(warehouseExists)), m_clock(std::move(clock)),
      m_h(std::make_unique<HeaderFields>(header)), m_l(std::make_unique<LineFields>(lines))
{
    // Calling an empty std::function throws std::bad_function_call, so the local clock is filled
    // in before the first new line can ask for the time.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

// Defined here because destroying the two unique_ptr members needs the complete HeaderFields and
// LineFields, which the header only declares.
LineRules::~LineRules() = default;

void LineRules::install()
{
    using platform::Field;
    using platform::HandlerStage;
    // The bound lambda keeps this and a pointer to the member rule, so the bindings must not
    // outlive the object. m_bindings is declared last and is therefore destroyed first, while the
    // field accessors still exist.
    const auto rule = [this](Field *field, void (LineRules::*handler)(Field &)) {
        m_bindings.push_back(
            field->onValidate().bind(HandlerStage::Rules, [this, handler](Field &f) { (this->*handler)(f); }));
    };
    // Dropping the earlier bindings first keeps a second install() from running each rule twice
    // per change.
    m_bindings.clear();
    rule(m_l->V_QTY, &LineRules::CDS_InstorageSubV_QTYValidate);
    rule(m_l->V_PRICE, &LineRules::CDS_InstorageSubV_PRICEValidate);
    rule(m_l->B_PRICE, &LineRules::CDS_InstorageSubB_PRICEValidate);
    rule(m_l->U_DIS, &LineRules::CDS_InstorageSubU_DISValidate);
    rule(m_l->V_UNIT, &LineRules::CDS_InstorageSubV_UNITValidate);
    rule(m_l->STD_COST, &LineRules::CDS_InstorageSubSTD_COSTValidate);
    rule(m_l->STOCK_ID, &LineRules::CDS_InstorageSubSTOCK_IDValidate);
    m_bindings.push_back(
        m_lines.onNewRecord().bind(HandlerStage::Rules, [this](platform::ClientDataSet &) { CDS_InstorageSubNewRecord(); }));
    m_bindings.push_back(
        m_lines.beforePost().bind(HandlerStage::Rules, [this](platform::ClientDataSet &) { CDS_InstorageSubBeforePost(); }));
}

// Asked afresh on every call, because the settings may be filled after this object is built.
bool LineRules::unitArithmetic() const
{
    return m_settings.PROD_CODE == 0 || m_settings.PROD_CODE == 1;
}

// --- Field rules ----------------------------------------------------------------------------------

void LineRules::CDS_InstorageSubV_QTYValidate(platform::Field &field)
{
    if (!unitArithmetic())
        return;
    // The product stays exact here; a whole-number amount is made only at the post, in
    // postAmount().
    m_l->AMT->setAsFloat(field.asFloat() * m_l->V_PRICE->asFloat());
}

void LineRules::CDS_InstorageSubV_PRICEValidate(platform::Field &field)
{
    if (!unitArithmetic())
        return;
    // The amount is emptied rather than set to 0, so that an unfinished line does not look like
    // one worth nothing.
    if (field.isNull() || m_l->V_QTY->isNull())
        m_l->AMT->clear();
    else
        m_l->AMT->setAsFloat(field.asFloat() * m_l->V_QTY->asFloat());
}

// Shared by the price and discount rules: 250 at a discount of 80 gives 200. Writing V_PRICE sets
// off its own rule in turn, which brings AMT up to date.
void LineRules::setVPrice(double bPrice, double uDis)
{
    m_l->V_PRICE->setAsFloat(bPrice * uDis / 100);
}

void LineRules::CDS_InstorageSubB_PRICEValidate(platform::Field &field)
{
    // The new price comes from the field being validated, the discount from the line as it stands.
    setVPrice(field.asFloat(), discountOrFull(*m_l->U_DIS));
}

void LineRules::CDS_InstorageSubU_DISValidate(platform::Field &field)
{
    setVPrice(m_l->B_PRICE->asFloat(), discountOrFull(field));
}

void LineRules::CDS_InstorageSubV_UNITValidate(platform::Field &field)
{
    // Only the pack mode prices a line from its unit; in mode 1 a change of V_UNIT leaves B_PRICE
    // alone.
    if (m_settings.PROD_CODE != 0)
        return;
    // The quantity takes no part: the price before discount is the cost of one chosen unit.
    const UnitFactor unit = UnitFactor::of(*m_l, 0, field.asString());
    // The change runs down the chain of rules: STD_COST 5 and a factor of 12 give B_PRICE 60, a
    // discount of 90 makes V_PRICE 54, and a quantity of 2 makes AMT 108. A unit that does not
    // match leaves the price as it was.
    if (unit.matched())
        m_l->B_PRICE->setAsFloat(m_l->STD_COST->asFloat() * unit.factor());
}

void LineRules::CDS_InstorageSubSTD_COSTValidate(platform::Field &field)
{
    if (!unitArithmetic())
        return;
    // This text is the cost as a share of the sale price; the post replaces it with the margin. A
    // cost of 80 against a price of 100 reads 80% here and 20% after the post.
    m_l->DISCOUNT->setAsString(costRatioText(field.asFloat(), m_l->SALE_PRICE->asFloat()));
}

void LineRules::CDS_InstorageSubSTOCK_IDValidate(platform::Field &field)
{
    const QString code = field.asString();
    // The empty code is tested first, so no lookup is run for it.
    if (code.isEmpty() || !m_warehouseExists(code)) {
        m_prompter.warning(QStringLiteral("分倉代號輸入錯誤..!"));
        throw platform::Abort();
    }
}

// --- New line -------------------------------------------------------------------------------------

void LineRules::CDS_InstorageSubNewRecord()
{
    // The clock is read once, so the date and the entry stamp of a line agree even when it is
    // entered at midnight.
    const QDateTime now = m_clock();
    m_l->MASTERBILLID->setValue(m_h->MASTERBILLID->value());
    m_l->STORE_ID->setValue(m_h->STORE_ID->value());
    m_l->CHG_DATE->setAsString(now.date().toString(QStringLiteral("yyyy/MM/dd")));
    m_l->CHG_USER->setAsString(m_settings.userid);
    m_l->STOCK_ID->setValue(m_h->STOCK_ID->value());
    // The stamp doubles as the entry order: the grid sorts by it when the RECID title is clicked.
    m_l->KEYINTIME->setAsString(keyInTime(now));
    m_l->SOURCEID->setValue(m_h->SOURCEID->value());
    // A factor of 1 keeps a sale-package quantity unchanged until a product brings its own
    // PACK_QTY.
    m_l->PACK_QTY->setAsFloat(1);
    m_l->give_qty->setAsFloat(0);
    m_l->give->setAsString(QStringLiteral("False"));
    m_l->net_cost->setAsFloat(0);
    // The discount is set before the price, so the price rule finds its factor in place.
    m_l->U_DIS->setAsFloat(100);
    m_l->B_PRICE->setAsFloat(0);
    m_l->V_GIVE_QTY->setAsFloat(0);
}

QString LineRules::keyInTime(const QDateTime &time)
{
    // Two digits are a minimum, not a limit: 5 ms is written 05 and 123 ms is written 123.
    return QStringLiteral("%1 %2")
        .arg(time.toString(QStringLiteral("yyMMdd-HHmmss")))
        .arg(time.time().msec(), 2, 10, QLatin1Char('0'));
}

// --- Line post ------------------------------------------------------------------------------------

void LineRules::CDS_InstorageSubBeforePost()
{
    // The order matters: a pack's cost is divided out of AMT, and the margin, the stock left and
    // the tax-free amount all use the QTY or STD_COST that the second step writes.
    postAmount();
    postBaseQuantities();
    // Must follow postBaseQuantities(), whose write to STD_COST sets off the cost-ratio rule on
    // this same field.
    m_l->DISCOUNT->setAsString(marginText(m_l->STD_COST->asFloat(), m_l->SALE_PRICE->asFloat()));
    m_l->NEW_QTY->setAsFloat(m_l->OLD_QTY->asFloat() - m_l->QTY->asFloat());
    // A tax-exempt line is tax-free for its whole cost. Other lines keep the FREE_TAX they already
    // carry.
    if (m_l->TAX_KIND->asString() == taxExemptText())
        m_l->FREE_TAX->setAsFloat(m_l->STD_COST->asFloat());
    m_l->FREE_AMT->setAsFloat(m_l->QTY->asFloat() * m_l->FREE_TAX->asFloat());
}

void LineRules::postAmount()
{
    const bool incomplete = m_l->V_PRICE->isNull() || m_l->V_QTY->isNull();
    switch (m_settings.TOTAL_KIND) {
    case 0:
        if (incomplete)
            m_l->AMT->clear();
        else
            m_l->AMT->setAsFloat(m_l->V_PRICE->asFloat() * m_l->V_QTY->asFloat());
        break;
    case 1: {
        if (incomplete) {
            QStringList empty;
            // Both fields are looked at before the warning, so one message names everything still
            // to be filled in, the quantity first.
            for (const platform::Field *f : {m_l->V_QTY, m_l->V_PRICE})
                if (f->isNull())
                    empty.append(f->displayLabel());
            m_prompter.warning(QStringLiteral("%1不可空白..!").arg(empty.join(QStringLiteral("、"))));
            throw platform::Abort();
        }
        const double amount = m_l->V_PRICE->asFloat() * m_l->V_QTY->asFloat();
        // RoundToInt gives 0 beyond the 32-bit range; a line stored at 0 would be a wrong bill.
        if (!RoundsIntoInt(amount)) {
            m_prompter.warning(amountOutOfRangeMessage());
            throw platform::Abort();
        }
        m_l->AMT->setAsFloat(RoundToInt(amount));
        break;
    }
    default:
        break;
    }
}

// Converts the entered quantities to base units: 2 outer packs with PACK1_QTY 12 and PACK2_QTY 4
// become 2 * 12 * 4 = 96.
void LineRules::postBaseQuantities()
{
    LineFields &l = *m_l;
    const int mode = m_settings.PROD_CODE;
    if (mode != 0 && mode != 1)
        return;
    const UnitFactor unit = UnitFactor::of(l, mode, l.V_UNIT->asString());
    const double vQty = l.V_QTY->asFloat();
    const double vGive = l.V_GIVE_QTY->asFloat();
    double qty = 0;
    double give = 0;
    switch (unit.kind()) {
    case UnitFactor::Kind::Base:
        qty = vQty;
        give = vGive;
        break;
    case UnitFactor::Kind::InnerPack:
        qty = vQty * l.PACK1_QTY->asFloat();
        give = vGive * l.PACK1_QTY->asFloat();
        break;
    case UnitFactor::Kind::OuterPack:
        qty = vQty * l.PACK1_QTY->asFloat() * l.PACK2_QTY->asFloat();
        give = vGive * l.PACK1_QTY->asFloat() * l.PACK2_QTY->asFloat();
        break;
    case UnitFactor::Kind::SalePackage:
        qty = vQty * l.PACK_QTY->asFloat();
        give = vGive * l.PACK_QTY->asFloat();
        break;
    case UnitFactor::Kind::None:
        return; // a unit the product does not have: QTY, give_qty and STD_COST stay as they are
    }
    l.QTY->setAsFloat(qty);
    l.give_qty->setAsFloat(give);
    // With the base unit the cost is the discounted unit price; with a pack it is what one base
    // unit of the amount costs.
    double cost = 0;
    // A zero quantity, also one caused by an empty pack size, gives cost 0 instead of a division
    // by zero. For the 96 units above, an AMT of 480 gives 5 each; under TOTAL_KIND 1 the division
    // uses the rounded amount.
    if (qty != 0)
        cost = unit.kind() == UnitFactor::Kind::Base ? l.V_PRICE->asFloat() : l.AMT->asFloat() / qty;
    l.STD_COST->setAsFloat(cost);
}

// --- Bill post ------------------------------------------------------------------------------------

void LineRules::netCostStep(int taxKindItem)
{
    LineFields &l = *m_l;
    switch (taxKindItem) {
    case 0:
    case 2:
        l.net_cost->setAsFloat(l.STD_COST->asFloat());
        break;
    case 1: {
        const double freeTax = l.FREE_TAX->asFloat();
        // Takes the included tax out of the taxable part only. TAX_IN is used as a fraction: with
        // 0.05, a cost of 105 of which 21 is tax-free gives 21 + 84 / 1.05 = 101.
        l.net_cost->setAsFloat(freeTax + (l.STD_COST->asFloat() - freeTax) / (1 + m_settings.TAX_IN));
        break;
    }
    default:
        break;
    }
    // Follows the switch because it copies the net cost just written; FREE_AMT below then uses the
    // new FREE_TAX.
    if (l.TAX_KIND->asString() == taxExemptText())
        l.FREE_TAX->setAsFloat(l.net_cost->asFloat());
    l.FREE_AMT->setAsFloat(l.QTY->asFloat() * l.FREE_TAX->asFloat());
}

// --- Texts ----------------------------------------------------------------------------------------

QString LineRules::costRatioText(double cost, double salePrice)
{
    if (salePrice == 0)
        return QStringLiteral("100%");
    return QString::number(RoundToInt(cost * 100 / salePrice)) + QLatin1Char('%');
}

QString LineRules::marginText(double cost, double salePrice)
{
    if (salePrice == 0)
        return QStringLiteral("100%");
    // A cost above the price gives a negative margin: 120 against 100 reads -20%.
    return QString::number(RoundToInt((salePrice - cost) * 100 / salePrice)) + QLatin1Char('%');
}

QString LineRules::amountOutOfRangeMessage()
{
    return QStringLiteral("金額超出範圍(-2147483648～2147483647)，無法存入..!");
}

QString LineRules::taxExemptText()
{
    // Compared exactly with the stored TAX_KIND at the line post and in netCostStep(), so a
    // changed text would stop matching existing lines.
    return QStringLiteral("免稅");
}

} // namespace lines
