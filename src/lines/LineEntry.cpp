// Line entry bound to the bill form's data sets.
#include "lines/LineEntry.h"

#include "lines/BillTotals.h"
#include "lines/DuplicateProductCheck.h"
#include "lines/ProductLookups.h"
#include "lines/ProductResolver.h"
#include "platform/dataset/Aggregate.h"
#include "platform/dataset/Field.h"
#include "records/BillDataSets.h"

namespace lines {

// Builds the parts of line entry first and binds their handlers afterwards, so no event reaches a
// part while another is still missing. The parts do not call each other from here; they meet
// through the shared data sets, settings and prompter. The rules and the resolver also share one
// ProductLookups object.
LineEntry::LineEntry(data::BillDataSets &sets, const settings::BillSettings &settings,
                     platform::Prompter &prompter, platform::Desktop &desktop, LineViewHooks view,
                     LineRules::Clock clock)
    : m_lookups(std::make_unique<ProductLookups>(sets))
{
    // The warehouse check keeps a reference to the object that m_lookups owns, not to this local
    // name, so it remains valid after the constructor. m_lookups is declared first in the class
    // and is therefore destroyed last, after its users.
    ProductLookups &lookups = *m_lookups;
    m_rules = std::make_unique<LineRules>(
        sets.CDS_Instorage, sets.CDS_InstorageSub, settings, prompter,
        [&lookups](const QString &code) { return lookups.warehouseExists(code); }, std::move(clock));
    m_totals = std::make_unique<BillTotals>(
        sets.CDS_Instorage, sets.CDS_InstorageSub, *sets.SUB_Total(), *sets.SUB_TFREE(), settings,
        [&sets] { return sets.listLoaded(); }, prompter);
    m_resolver = std::make_unique<ProductResolver>(sets.CDS_Instorage, sets.CDS_InstorageSub, lookups,
                                                   settings, prompter, desktop, std::move(view));
    m_duplicates = std::make_unique<DuplicateProductCheck>(sets.CDS_InstorageSub, settings, prompter);

    m_rules->install();
    m_totals->install();
    m_resolver->install();
    m_duplicates->install();
}

LineEntry::~LineEntry() = default;

void LineEntry::setDesktop(platform::Desktop &desktop)
{
    m_resolver->setDesktop(desktop);
}

void LineEntry::setProductMaintenance(ProductMaintenance *maintenance)
{
    m_resolver->setProductMaintenance(maintenance);
}

} // namespace lines
