// The code rule, the product rule and the price steps of a bill line.
#include "lines/ProductResolver.h"

#include "lines/HeaderFields.h"
#include "lines/LineFields.h"
#include "lines/ProductMaintenance.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Prompter.h"
#include "settings/BillSettings.h"

#include <stdexcept>

namespace lines {

namespace {

// A number read from the master tables, with the value an empty one stands for.
QVariant numberOr(const QVariant &value, double ifEmpty)
{
    return value.isNull() ? QVariant(ifEmpty) : QVariant(value.toDouble());
}

} // namespace

ProductResolver::ProductResolver(platform::ClientDataSet &header, platform::ClientDataSet &lines,
                                 ProductLookups &lookups, const settings::BillSettings &settings,
                                 platform::Prompter &prompter, platform::Desktop &desktop, LineViewHooks view)
    : m_settings(settings), m_lookups(lookups), m_prompter(prompter), m_desktop(&desktop),
      m_view(std::move(view)), m_h(std::make_unique<HeaderFields>(header)),
      m_l(std::make_unique<LineFields>(lines))
{
}

ProductResolver::~ProductResolver() = default;

void ProductResolver::install()
{
    using platform::Field;
    using platform::HandlerStage;
    m_bindings.clear();
    m_bindings.push_back(m_l->TEMPPRODID->onValidate().bind(
        HandlerStage::Rules, [this](Field &f) { CDS_InstorageSubTEMPPRODIDValidate(f); }));
    m_bindings.push_back(
        m_l->PROD_ID->onValidate().bind(HandlerStage::Rules, [this](Field &f) { CDS_InstorageSubPROD_IDValidate(f); }));
}

ProductLookups::CodeColumn ProductResolver::codeColumn() const
{
    const int entry = m_view.productCodeIndex ? m_view.productCodeIndex() : 0;
    // No entry selected (an unreadable setting) matches by the product's own code, the group's
    // first entry.
    if (entry < 0 || entry > 3)
        return ProductLookups::CodeColumn::ProdId;
    return ProductLookups::CodeColumn(entry);
}

int ProductResolver::priceFlag() const
{
    bool ok = false;
    const int flag = m_h->PRICE_FLAG->asString().toInt(&ok);
    return ok ? flag : -1;
}

// --- Code rule ------------------------------------------------------------------------------------

void ProductResolver::CDS_InstorageSubTEMPPRODIDValidate(platform::Field &field)
{
    resolve(field, field.asString());
}

void ProductResolver::resolve(platform::Field &tempProdId, const QString &typed)
{
    // A created product's code is resolved like a typed one (an empty or unknown code leads to the
    // offer again, for as long as the user agrees) and becomes the line's code.
    QString code = typed;
    m_priceCode.clear();
    while (!codeRule(code)) {
        // code is now the created product's: resolve it in the typed one's place
    }
    priceSteps(m_priceCode.isEmpty() ? code : m_priceCode);
    if (code != typed)
        tempProdId.setAsString(code);
}

bool ProductResolver::codeRule(QString &code)
{
    switch (m_settings.PROD_CODE) {
    case 0:
        codeRuleMode0(code);
        return true;
    case 1:
        return codeRuleMode1(code);
    default:
        return true; // no product lookup: the price steps alone
    }
}

void ProductResolver::codeRuleMode0(const QString &code)
{
    LineFields &l = *m_l;
    m_matchedUnit.clear();
    if (const auto row = m_lookups.productByCode(codeColumn(), code);
        row && !row->PROD_ID.toString().isEmpty()) {
        m_matchedUnit = row->UNITNAME.toString();
        l.PROD_ID->setValue(row->PROD_ID);
        return;
    }
    // A pack barcode: the clerk scanned a pack, so the line gets its product with that pack as
    // its unit and the price of one pack; the outer pack wins when a code is both.
    std::optional<ProductLookups::PackByBarcode> pack = m_lookups.outerPackByBarcode(code);
    if (!pack || pack->PROD_ID.toString().isEmpty())
        pack = m_lookups.innerPackByBarcode(code);
    if (pack && !pack->PROD_ID.toString().isEmpty()) {
        m_matchedUnit = pack->PACK.toString();
        l.PROD_ID->setValue(pack->PROD_ID);
        // The product rule chose the unit before the line knew the product's packs; choosing it
        // again prices it by the pack's factor.
        l.V_UNIT->setAsString(m_matchedUnit);
        // Quotations and promotions are kept under the product's code and priced in the unit that
        // code is entered in, the purchasing unit: a barcode of that pack takes them as the code
        // would (one of another pack keeps the pack's cost, as no price of that unit is known).
        if (!m_matchedUnit.isEmpty() && m_matchedUnit == pack->IN_PACK.toString())
            m_priceCode = pack->PROD_ID.toString();
        return;
    }
    m_prompter.warning(QStringLiteral("商品代號輸入錯誤..!"));
    // Back to the code cell: the grid's cursor has already moved on when the cell was left.
    m_desktop->sendKey(Qt::Key_Left);
}

bool ProductResolver::codeRuleMode1(QString &code)
{
    LineFields &l = *m_l;
    if (const auto row = m_lookups.productByCode(codeColumn(), code)) {
        l.PROD_BARCODE->setValue(row->PROD_BARCODE);
        l.PROD_ID->setValue(row->PROD_ID);
        l.B_PRICE->setValue(numberOr(row->STD_COST, 0));
        l.PROD_NAME->setValue(row->PROD_NAME);
        l.V_UNIT->setValue(row->UNITNAME);
        l.UNITNAME->setValue(row->UNITNAME);
        l.SALE_PRICE->setValue(row->SALE_PRICE);
        l.V_QTY->setAsFloat(1);
        l.PACK_QTY->setAsFloat(1);
    } else if (const auto package = m_lookups.salePackage(code)) {
        l.SALE_PRICE->setValue(package->SAL_PRICE);
        l.B_PRICE->setValue(numberOr(package->STD_COST, 0));
        const auto product = m_lookups.product(package->PROD_ID.toString());
        const ProductLookups::Product none;
        const ProductLookups::Product &p = product ? *product : none;
        l.PROD_ID->setValue(p.PROD_ID);
        l.PROD_BARCODE->setValue(package->SAL_BARCODE);
        l.PACK_QTY->setValue(numberOr(package->PACK_QTY, 1));
        l.PROD_NAME->setValue(p.PROD_NAME);
        l.V_UNIT->setValue(package->SAL_UNITNAME);
        l.U_DIS->setValue(numberOr(p.U_DIS, 100));
        l.V_QTY->setAsFloat(1);
    } else {
        if (!m_prompter.confirm(QStringLiteral("品代號不存在,確定新增商品資料.  now?")))
            throw platform::Abort();
        if (!m_maintenance)
            throw std::runtime_error("Unable to Load DLL");
        code = m_maintenance->createProduct();
        return false;
    }
    priceChoiceMode1(code);
    return true;
}

void ProductResolver::priceChoiceMode1(const QString &code)
{
    const QString supplier = m_h->PROVIDER_ID->asString();
    switch (priceFlag()) {
    case 1:
        if (const auto cost = m_lookups.historyCost(supplier, code))
            m_l->B_PRICE->setValue(*cost);
        break;
    case 3: {
        const double highest = m_lookups.highestReceivedCost(supplier, code).toDouble(); // 0 when empty
        if (highest > 0)
            m_l->B_PRICE->setAsFloat(highest);
        break;
    }
    default:
        break;
    }
}

void ProductResolver::priceSteps(const QString &code)
{
    LineFields &l = *m_l;
    const QString supplier = m_h->PROVIDER_ID->asString();
    const QString billDate = m_h->BILL_DATE->asString();
    if (const auto quotation = m_lookups.quotation(supplier, code, billDate)) {
        l.B_PRICE->setValue(quotation->IN_PRICE);
        l.SALE_PRICE->setValue(quotation->SAL_PRICE);
    }
    if (const auto promotion = m_lookups.supplierPromotion(supplier, code, billDate)) {
        // Only a promotion flagged "0" gives its cost to bill lines; any promotion found keeps
        // the stores' sale promotion out.
        if (promotion->PSALE_FLAG.toString().startsWith(QLatin1Char('0'))) {
            l.B_PRICE->setValue(promotion->SP_COST);
            l.SALE_PRICE->setValue(promotion->PSALE_PRICE);
        }
    } else if (const auto sale = m_lookups.salePromotion(code, billDate)) {
        l.SALE_PRICE->setValue(sale->PSALE_PRICE);
        l.B_PRICE->setValue(numberOr(sale->VNEW_COST, 0));
    }
}

// --- Product rule ---------------------------------------------------------------------------------

void ProductResolver::CDS_InstorageSubPROD_IDValidate(platform::Field &field)
{
    const QString prodId = field.asString();
    const QString supplier = m_h->PROVIDER_ID->asString();
    if (m_settings.IBKCHK == 0 && (supplier.isEmpty() || !m_lookups.receivedFrom(supplier, prodId))) {
        m_prompter.warning(QStringLiteral("該商品未曾進貨於該廠商.."));
        throw platform::Abort();
    }
    const int mode = m_settings.PROD_CODE;
    if (mode != 0 && mode != 1)
        return;
    const auto product = m_lookups.product(prodId);
    const ProductLookups::Product none;
    const ProductLookups::Product &p = product ? *product : none;
    if (p.PROVIDER_ID.toString() != supplier) {
        if (m_settings.PD_FAC_CHK == 1) {
            m_prompter.warning(QStringLiteral("非單品主供應商"));
        } else if (m_settings.PD_FAC_CHK == 2) {
            m_prompter.warning(QStringLiteral("非單品主供應商,不可新增"));
            throw platform::Abort();
        }
    }
    if (mode == 0)
        fillMode0(p, prodId);
    else
        fillMode1(p);
}

void ProductResolver::fillMode0(const ProductLookups::Product &p, const QString &prodId)
{
    LineFields &l = *m_l;
    l.PROD_NAME->setValue(p.PROD_NAME);
    l.PROD_SCALE->setValue(p.PROD_SCALE);
    l.PROD_BARCODE->setValue(p.PROD_BARCODE);
    l.STD_COST->setValue(p.STD_COST);
    l.QTY->setAsFloat(0);
    l.V_QTY->setAsFloat(1);
    l.AMT->setAsFloat(0);
    l.V_UNIT->setAsString(m_matchedUnit);
    l.PACK1_NAME->setValue(p.PACK1);
    l.PACK2_NAME->setValue(p.PACK2);
    l.PACK1_QTY->setValue(p.PACK1_QTY);
    l.PACK2_QTY->setValue(p.PACK2_QTY);
    l.PD_ITEMID->setValue(p.PD_ITEMID);
    l.STOCK_QTY->setValue(p.STOCK_QTY);
    l.UNITNAME->setValue(p.UNITNAME);
    l.U_DIS->setValue(numberOr(p.U_DIS, 100));
    l.FREE_TAX->setValue(numberOr(p.FREE_TAX, 0));
    l.TAX_KIND->setValue(p.TAX_KIND);
    if (m_view.setUnitMenuCaptions)
        m_view.setUnitMenuCaptions({p.UNITNAME.toString(), p.PACK1.toString(), p.PACK2.toString()});

    switch (priceFlag()) {
    case 0:
        l.B_PRICE->setValue(numberOr(p.STD_COST, 0));
        break;
    case 1:
        if (const auto cost = m_lookups.historyCost(m_h->PROVIDER_ID->asString(), prodId)) {
            l.STD_COST->setValue(*cost);
            l.B_PRICE->setValue(*cost);
        } else {
            l.B_PRICE->setAsFloat(l.STD_COST->asFloat());
        }
        break;
    default:
        break;
    }
    // A product matched by its own code is entered in its purchasing unit, priced by that unit.
    if (m_matchedUnit == p.UNITNAME.toString())
        l.V_UNIT->setValue(p.IN_PACK);
    if (l.V_PRICE->isNull() || l.V_QTY->isNull())
        l.AMT->clear();
    else
        l.AMT->setAsFloat(l.V_PRICE->asFloat() * l.V_QTY->asFloat());
    l.O_STD->setValue(p.STD_COST);
    l.N_STD->setValue(p.STD_COST);
    l.O_AVG->setValue(p.AVG_COST);
    l.N_AVG->setValue(p.AVG_COST);
    l.OLD_QTY->setValue(numberOr(p.NOW_QTY, 0));
}

void ProductResolver::fillMode1(const ProductLookups::Product &p)
{
    LineFields &l = *m_l;
    l.PROD_NAME->setValue(p.PROD_NAME);
    l.PROD_SCALE->setValue(p.PROD_SCALE);
    l.PROD_BARCODE->setValue(p.PROD_BARCODE);
    l.PACK1_NAME->setValue(p.PACK1);
    l.PACK2_NAME->setValue(p.PACK2);
    l.PACK1_QTY->setValue(p.PACK1_QTY);
    l.PACK2_QTY->setValue(p.PACK2_QTY);
    l.PD_ITEMID->setValue(p.PD_ITEMID);
    l.STOCK_QTY->setValue(p.STOCK_QTY);
    l.UNITNAME->setValue(p.UNITNAME);
    l.O_STD->setValue(p.STD_COST);
    l.N_STD->setValue(p.STD_COST);
    l.O_AVG->setValue(p.AVG_COST);
    l.N_AVG->setValue(p.AVG_COST);
    l.OLD_QTY->setValue(numberOr(p.NOW_QTY, 0));
    l.FREE_TAX->setValue(numberOr(p.FREE_TAX, 0));
    l.TAX_KIND->setValue(p.TAX_KIND);
}

} // namespace lines
