// The multi-pick product dialog's logic.
#include "dialogs/MultiLookup.h"

#include "dialogs/ProductColumns.h"
#include "dialogs/SearchCommand.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "records/ColumnLabels.h"

#include <QScopeGuard>
#include <algorithm>

namespace dialogs {

// Runs two product queries: m_products fills the list behind DS_PRODUCT, and the inherited query()
// fills the data set that reset() hands to the caller's result source. Picks are read from the
// current row of whatever that source holds, through currentCode(), and gathered in m_picked,
// while confirm() stores a single code apart from them in m_pickedCode. beginShowing() starts a
// showing: it clears the previous outcome, then loads the unfiltered list.
MultiLookup::MultiLookup(platform::Prompter &prompter, QObject *parent)
    : LookupSearch(prompter, parent), m_products(QStringLiteral("CDS_PRODUCT"))
{
    m_productSource.setObjectName(QStringLiteral("DS_PRODUCT"));
    m_productSource.setDataSet(&m_products.dataSet());
    // The product table can be long: both lists read a packet at a time, the next ones as the
    // grid scrolls to them.
    m_products.setPacketRecords(packetRecords());
    query().setPacketRecords(packetRecords());
}

MultiLookup::~MultiLookup()
{
    m_productSource.setDataSet(nullptr);
}

void MultiLookup::openProductList()
{
    const FieldChooser titles = ProductColumns::chooser();
    m_products.run(
        requireConnection(),
        SearchCommand::unfiltered(QStringLiteral("PRODUCT"), QStringLiteral("WHERE FLAG = '原料'")), {},
        &titles);
    data::ColumnLabels::labelFields(QStringLiteral("PRODUCT"), m_products.dataSet());
}

QString MultiLookup::codeFieldName() const
{
    switch (m_codeMode) {
    case 1:
        return QStringLiteral("PROD_ID2");
    case 2:
        return QStringLiteral("PROD_BARCODE");
    default:
        return QStringLiteral("PROD_ID");
    }
}

FieldChooser MultiLookup::chooserOf(const platform::ClientDataSet *dataSet) const
{
    QStringList labels, names;
    for (const ProductColumn &c : ProductColumns::all()) {
        // Without a data set no column is found and the chooser comes out empty. With only FLAG
        // and PROD_ID present it lists PROD_ID first, as the column table does.
        const platform::Field *f = dataSet ? dataSet->findField(c.fieldName) : nullptr;
        if (!f)
            continue;
        labels.append(f->displayLabel());
        names.append(f->fieldName());
    }
    return FieldChooser(labels, names);
}

void MultiLookup::beginShowing()
{
    m_confirmed = false;
    m_pickedCode.clear();
    forgetLastSearch();
    // The guard acts on leaving the method, so Exact is set after reset() and also when the query
    // throws.
    const auto exact = qScopeGuard([this] { setMatchKind(MatchKind::Exact); });
    refillChooser();
    reset();
}

void MultiLookup::reset()
{
    setSearchText(QString());
    const FieldChooser titles = chooser();
    query().run(requireConnection(), SearchCommand::unfiltered(tableName(), m_baseCondition), {}, &titles);
    // Labels go on before refillChooser(), because chooserOf() reads each field's display label.
    // If run() throws, neither this nor the switch of the result source happens.
    data::ColumnLabels::labelFields(tableName(), queryDataSet());
    if (m_resultSource)
        m_resultSource->setDataSet(&queryDataSet());
    refillChooser();
}

// hasRow tells a row whose code is empty from no row at all, as both give an empty string;
// pickCurrent() appends the former and ignores the latter.
QString MultiLookup::currentCode(bool *hasRow) const
{
    const platform::ClientDataSet *ds = m_resultSource ? m_resultSource->dataSet() : nullptr;
    const bool row = ds && ds->isActive() && !ds->isEmpty();
    if (hasRow)
        *hasRow = row;
    return row ? ds->fieldByName(codeFieldName())->asString() : QString();
}

void MultiLookup::pickCurrent()
{
    bool hasRow = false;
    const QString code = currentCode(&hasRow);
    if (!hasRow)
        return;
    m_picked.append(code);
    Q_EMIT pickedCodesChanged();
}

void MultiLookup::pickCurrentAndNext()
{
    pickCurrent();
    if (platform::ClientDataSet *ds = m_resultSource ? m_resultSource->dataSet() : nullptr;
        ds && ds->isActive())
        ds->next();
}

// Removing row 2 of four codes returns 1; removing row 0 of three returns 0. The signal goes out
// before the return, with the list already shortened.
int MultiLookup::removePicked(int row)
{
    if (row < 0 || row >= m_picked.size())
        return -1;
    m_picked.removeAt(row);
    Q_EMIT pickedCodesChanged();
    if (m_picked.isEmpty())
        return -1;
    return std::max(row - 1, 0);
}

void MultiLookup::clearPicked()
{
    m_picked.clear();
    Q_EMIT pickedCodesChanged();
}

// With no current row the picked code is empty, yet the showing still counts as confirmed.
void MultiLookup::confirm()
{
    m_pickedCode = currentCode();
    m_confirmed = true;
}

} // namespace dialogs
