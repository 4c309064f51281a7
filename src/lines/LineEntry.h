// Line entry of the bill form, put together: the line arithmetic, the bill totals, product
// resolution and the duplicate-product check, bound to the form's data sets. The form's logic
// creates one; from then on every line typed, imported or re-posted runs the rules.
//
// Handlers bound, each by the part it belongs to and for as long as that part lives: on
// CDS_InstorageSub the field rules of TEMPPRODID, PROD_ID, V_QTY, V_PRICE, B_PRICE, U_DIS, V_UNIT,
// STD_COST and STOCK_ID, OnNewRecord, BeforePost (the duplicate check at HandlerStage::Checks, so
// before the post rule at HandlerStage::Rules), AfterPost and AfterDelete (the totals); on
// CDS_Instorage the rule of TAX_KIND (the tax-kind change).
#pragma once

#include "lines/LineRules.h"
#include "lines/LineViewHooks.h"

#include <memory>

namespace data {
class BillDataSets;
}

namespace platform {
class Desktop;
class Prompter;
} // namespace platform

namespace settings {
struct BillSettings;
}

namespace lines {

class BillTotals;
class DuplicateProductCheck;
class ProductLookups;
class ProductMaintenance;
class ProductResolver;

class LineEntry
{
public:
    // Every reference must outlive this object; the handlers are unbound when it goes.
    LineEntry(data::BillDataSets &sets, const settings::BillSettings &settings, platform::Prompter &prompter,
              platform::Desktop &desktop, LineViewHooks view, LineRules::Clock clock = {});
    ~LineEntry();
    LineEntry(const LineEntry &) = delete;
    LineEntry &operator=(const LineEntry &) = delete;

    LineRules &rules() { return *m_rules; }
    BillTotals &totals() { return *m_totals; }
    ProductResolver &resolver() { return *m_resolver; }
    ProductLookups &lookups() { return *m_lookups; }

    void setDesktop(platform::Desktop &desktop);
    void setProductMaintenance(ProductMaintenance *maintenance);

private:
    std::unique_ptr<ProductLookups> m_lookups;
    std::unique_ptr<LineRules> m_rules;
    std::unique_ptr<BillTotals> m_totals;
    std::unique_ptr<ProductResolver> m_resolver;
    std::unique_ptr<DuplicateProductCheck> m_duplicates;
};

} // namespace lines
