// The single-pick lookup dialog's logic.
#include "dialogs/SingleLookup.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QScopeGuard>

namespace dialogs {

// Switches the caller's search source back to the caller's data set at each showing and reset, and
// reads field values from whichever data set the source holds at that moment.
SingleLookup::SingleLookup(platform::Prompter &prompter, QObject *parent) : LookupSearch(prompter, parent) {}

void SingleLookup::beginShowing()
{
    m_confirmed = false;
    forgetLastSearch();
    // Runs on leaving the method, so Exact is set after reset() and also when an exception passes
    // through.
    const auto exact = qScopeGuard([this] { setMatchKind(MatchKind::Exact); });
    if (m_searchSource)
        m_searchSource->setDataSet(m_sourceDataSet);
    refillChooser();
    reset();
}

void SingleLookup::reset()
{
    setSearchText(QString());
    if (m_searchSource)
        m_searchSource->setDataSet(m_sourceDataSet);
    refillChooser();
}

QVariant SingleLookup::fieldValue(const QString &name) const
{
    const platform::ClientDataSet *ds = m_searchSource ? m_searchSource->dataSet() : nullptr;
    // The order matters: isEmpty() is asked only of a data set that exists and is open.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const platform::Field *f = ds->findField(name);
    return f ? f->value() : QVariant();
}

} // namespace dialogs
