// Product resolution on a bill line: the code rule turns the code typed into TEMPPRODID into a
// product, its unit and its proposed prices; the product rule checks the product against the
// bill's supplier and fills the line's product fields. Every value they write runs that field's
// own rule (LineRules), so the unit price and the amount follow.
//
// In unit mode 0 a code is looked up among the products by the product-code group's column, then
// among the inner and outer pack barcodes; in unit mode 1 among the products, then among the sale
// packages, with the offer to create a product that does not exist. Other unit modes look up no
// product. In every mode the supplier's quotation, the supplier's promotion and the stores' sale
// promotion then propose their prices, each overwriting what came before. They are looked up by
// the code typed, except for the barcode of a product's purchasing pack (IN_PACK) in unit mode 0:
// that line is in the unit the product's own code enters it in, and is priced by the product's
// own code, so that scanning the pack and typing the product propose the same price.
#pragma once

#include "lines/LineViewHooks.h"
#include "lines/ProductLookups.h"
#include "platform/dataset/HandlerList.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform {
class ClientDataSet;
class Desktop;
class Field;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace lines {

struct HeaderFields;
struct LineFields;
class ProductMaintenance;

class ProductResolver
{
public:
    // header and lines carry the bill records' fields; every reference must outlive this object.
    ProductResolver(platform::ClientDataSet &header, platform::ClientDataSet &lines, ProductLookups &lookups,
                    const settings::BillSettings &settings, platform::Prompter &prompter,
                    platform::Desktop &desktop, LineViewHooks view);
    ~ProductResolver();
    ProductResolver(const ProductResolver &) = delete;
    ProductResolver &operator=(const ProductResolver &) = delete;

    // Binds the code rule to TEMPPRODID and the product rule to PROD_ID.
    void install();
    void setDesktop(platform::Desktop &desktop) { m_desktop = &desktop; }
    // The product-maintenance library offered for an unknown code in unit mode 1; without one,
    // agreeing to the offer ends the rule with the error "Unable to Load DLL".
    void setProductMaintenance(ProductMaintenance *maintenance) { m_maintenance = maintenance; }

    // The code rule. Refusals (platform::Abort after the message) leave TEMPPRODID as it was;
    // fields written before the refusal keep their new values.
    void CDS_InstorageSubTEMPPRODIDValidate(platform::Field &field);
    // The product rule: the supplier history check (IBKCHK 0), the main-supplier check
    // (PD_FAC_CHK 1 warns, 2 refuses) and, in unit modes 0 and 1, the product's fields.
    void CDS_InstorageSubPROD_IDValidate(platform::Field &field);

    // The unit name that belongs to the code matched last: the base unit, or a pack's name.
    QString matchedUnit() const { return m_matchedUnit; }

    // The header's price choice PRICE_FLAG as a whole number; -1 when empty or not a whole
    // number, which proposes no extra price.
    int priceFlag() const;

private:
    ProductLookups::CodeColumn codeColumn() const;
    void resolve(platform::Field &tempProdId, const QString &typed);
    // Returns false when code matched nothing and was replaced by a created product's code, which
    // is then to be resolved in its place.
    bool codeRule(QString &code);
    void codeRuleMode0(const QString &code);
    bool codeRuleMode1(QString &code);
    void priceChoiceMode1(const QString &code);
    void priceSteps(const QString &code);
    void fillMode0(const ProductLookups::Product &product, const QString &prodId);
    void fillMode1(const ProductLookups::Product &product);

    const settings::BillSettings &m_settings;
    ProductLookups &m_lookups;
    platform::Prompter &m_prompter;
    platform::Desktop *m_desktop;
    ProductMaintenance *m_maintenance = nullptr;
    LineViewHooks m_view;
    std::unique_ptr<HeaderFields> m_h;
    std::unique_ptr<LineFields> m_l;
    QString m_matchedUnit;
    // The code the price steps look up when it is not the code typed (a purchasing pack's
    // barcode stands for its product); empty otherwise.
    QString m_priceCode;
    std::vector<platform::Binding> m_bindings; // the handlers install() bound
};

} // namespace lines
