// The in-memory data set: state, opening and closing, navigation, editing, values, the
// row-changed hook, notifications.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <algorithm>
#include <utility>

namespace platform {

using dataset_text::keyText;
using dataset_text::quoted;

ClientDataSet::ClientDataSet(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    // Calculated values computed by other handlers are stale once a handler comes or goes.
    m_onCalcFields.setOnChange([this] {
        placesMoved();
        m_fields.staleBufferCalc();
    });
}

ClientDataSet::~ClientDataSet()
{
    const QList<DataSource *> sources = m_sources;
    m_sources.clear();
    m_state = DataSetState::Inactive;
    for (DataSource *source : sources) {
        source->m_dataSet = nullptr;
        source->sync();
    }
}

// --- Opening and closing ---------------------------------------------------------------------

void ClientDataSet::open(std::unique_ptr<QueryResult> result)
{
    if (!result)
        throw DataSetError(
            QStringLiteral("Data set %1 cannot open without a result").arg(quoted(objectName())));
    if (isActive())
        throw DataSetError(QStringLiteral("Data set %1 is already open").arg(quoted(objectName())));
    call(m_beforeOpen);
    m_packets.load(std::move(result));
    finishOpen();
}

void ClientDataSet::open()
{
    if (!m_provider)
        throw DataSetError(
            QStringLiteral("Data set %1 has no provider to open from").arg(quoted(objectName())));
    if (isActive())
        throw DataSetError(QStringLiteral("Data set %1 is already open").arg(quoted(objectName())));
    call(m_beforeOpen);
    std::unique_ptr<QueryResult> result = m_provider();
    if (!result)
        throw DataSetError(
            QStringLiteral("The provider of data set %1 gave no result").arg(quoted(objectName())));
    m_packets.load(std::move(result));
    finishOpen();
}

void ClientDataSet::installRows(std::vector<PackedRow> rows)
{
    dropRows();
    m_store.setLoaded(rows);
    std::vector<RowId> &natural = m_order.natural();
    m_store.reserve(rows.size());
    natural.reserve(rows.size());
    for (auto &data : rows)
        natural.push_back(m_store.add(std::move(data)));
    m_packets.rowsInstalled(qint64(natural.size()));
    allRowsChanged();
}

void ClientDataSet::dropRows()
{
    m_store.clear();
    m_order.clear();
    m_packets.clearPlaces();
}

void ClientDataSet::finishOpen()
{
    m_pos = hasRows() ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    m_modified = false;
    ++m_layoutVersion;
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterOpen);
    if (isActive() && hasRows())
        call(m_afterScroll);
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    call(m_beforeClose);
    endEditSession();
    m_packets.close();
    dropRows();
    m_pos = -1;
    m_bof = m_eof = true;
    m_fields.unbindAggregates();
    m_order.unbind();
    ++m_layoutVersion;
    setState(DataSetState::Inactive);
    notifyState();
    call(m_afterClose);
}

// --- Rows ------------------------------------------------------------------------------------

// Places before `at` keep their numbers; the current row and a new row beyond it move by `by`.
void ClientDataSet::movePlaces(qint64 at, qint64 by)
{
    if (m_pos >= at)
        m_pos = int(m_pos + by);
    if (m_state == DataSetState::Insert && m_insertPos >= at)
        m_insertPos = int(m_insertPos + by);
    placesMoved();
}

// The one place where a row's coming, change or going reaches what is kept from the rows: the
// sums, the order by a field and the calculated values. The caller has put the row into the loaded
// order (or taken it out); a row read from the result (no stored row yet, or one read a second
// time) only counts in the sums, as no order by a field is in use while rows are read and the
// reader moves the places. Returns the row's place in the order by a field when it took a new one.
std::optional<int> ClientDataSet::rowChanged(const RowChange &change)
{
    m_fields.sumsChange(change.before, change.after);
    if (change.id == RowStore::kUnread)
        return std::nullopt;
    m_store.dropCalc(change.id);
    const std::optional<int> place = m_order.rowChanged(change.id, change.before, change.after);
    // A row that comes or goes moves the places after it, and so does one that moved in the order.
    if (!change.before || !change.after || place)
        placesMoved();
    return place;
}

// Every row came anew (opened, copied, reloaded): the sums and the order by a field are made
// from them again.
void ClientDataSet::allRowsChanged()
{
    m_order.apply();
    m_fields.rebuildAggregates();
    placesMoved();
}

// The rows' positions (or the handlers computing calculated values) changed: every row's
// calculated values are computed again when next read.
void ClientDataSet::placesMoved()
{
    m_fields.staleCalc();
}

void ClientDataSet::storeEdit()
{
    const RowId id = m_order.rows()[m_pos];
    const PackedRow before = m_store.replace(id, m_fields.layout().pack(m_buffer));
    if (const std::optional<int> place = rowChanged({id, &before, &m_store.data(id)}))
        m_pos = *place;
}

void ClientDataSet::storeInsert()
{
    const RowId id = m_store.add(m_fields.layout().pack(m_buffer));
    std::vector<RowId> &natural = m_order.natural();
    if (m_order.isSorted()) {
        natural.push_back(id);
    } else {
        m_packets.placeAdded(m_insertPos);
        natural.insert(natural.begin() + m_insertPos, id);
    }
    const std::optional<int> place = rowChanged({id, nullptr, &m_store.data(id)});
    m_pos = place ? *place : m_insertPos;
}

// --- Navigation ------------------------------------------------------------------------------

void ClientDataSet::checkActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Data set %1 is closed").arg(quoted(objectName())));
}

void ClientDataSet::checkCanModify() const
{
    if (m_readOnly)
        throw DataSetError(QStringLiteral("Data set %1 is read-only").arg(quoted(objectName())));
}

void ClientDataSet::moveTo(int position, bool bof, bool eof)
{
    if (position == m_pos) {
        if (bof != m_bof || eof != m_eof) {
            m_bof = bof;
            m_eof = eof;
            notifyScrolled();
        }
        return;
    }
    call(m_beforeScroll);
    m_pos = position;
    m_bof = bof;
    m_eof = eof;
    notifyScrolled();
    call(m_afterScroll);
}

void ClientDataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (!hasRows())
        return;
    moveTo(0, true, false);
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    m_packets.readEndFirst();
    const int n = m_packets.placesKnown() ? placeCount() : recordCount();
    if (n == 0)
        return;
    // The last place is read from the end of the result where it can be.
    m_packets.readPlace(n - 1);
    if (placeCount() == 0)
        return;
    moveTo(placeCount() - 1, false, true);
}

int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    // A move of more than one row may cross the rows between the ends: their number is needed.
    if (distance > 1 || distance < -1)
        m_packets.count();
    // Forward no further than the rows read from the end; back, from them.
    const qint64 wanted = qint64(m_pos) + distance;
    if (distance > 0 || (distance < 0 && wanted >= 0))
        m_packets.readPlace(distance > 0 ? m_packets.withinEnd(wanted) : wanted);
    const int n = placeCount();
    if (n == 0 || distance == 0)
        return 0;
    const int target = int(std::clamp<qint64>(qint64(m_pos) + distance, 0, n - 1));
    const int moved = target - m_pos;
    if (distance > 0)
        moveTo(target, moved > 0 ? false : m_bof, moved < distance);
    else
        moveTo(target, moved > distance, moved < 0 ? false : m_eof);
    return moved;
}

int ClientDataSet::recNo() const
{
    if (m_fields.computingCalc())
        return m_fields.calcViewRow() + 1;
    if (!isActive())
        return 0;
    m_packets.count();
    return currentViewRow() + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (!hasRows())
        return;
    m_packets.count();
    m_packets.readPlace(m_packets.withinEnd(qint64(recNo) - 1));
    moveTo(std::clamp(recNo, 1, placeCount()) - 1, false, false);
}

void ClientDataSet::setViewCurrentRow(int row)
{
    checkActive();
    m_packets.count();
    if (row < 0 || row == currentViewRow() || !viewRowReadable(row))
        return;
    const RowId target = m_order.rows()[storedPositionOfView(row)];
    checkBrowseMode();
    const auto &rows = m_order.rows();
    const int position = int(std::find(rows.begin(), rows.end(), target) - rows.begin());
    if (position < placeCount())
        moveTo(position, false, false);
}

bool ClientDataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const Field *f = fieldByName(fieldName);
    const bool asText = f->dataType() == FieldType::String;
    const Qt::CaseSensitivity cs =
        options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString keyText = value.toString();
    const QVariant key = asText ? QVariant() : f->converted(value, false);
    const auto matches = [&](int row) {
        const QVariant v = viewValue(row, f);
        if (value.isNull())
            return v.isNull();
        if (asText)
            return options.testFlag(PartialKey) ? f->textOf(v).startsWith(keyText, cs)
                                                : f->textOf(v).compare(keyText, cs) == 0;
        return !v.isNull() && f->floatOf(v) == f->floatOf(key);
    };
    // A whole key names one row: where that row was read already it is found there; else a list
    // ordered by its key alone is entered at the key, without reading the rows before it.
    const std::vector<const Field *> &keyFields = m_packets.keyFields();
    const bool wholeKey = keyFields.size() == 1 && keyFields.front() == f && !value.isNull() &&
                          !options.testFlag(PartialKey) && !options.testFlag(CaseInsensitive);
    if (wholeKey && !m_order.isSorted() && !m_packets.allRead()) {
        const qint64 found = m_packets.findRead([&](qint64 place) { return matches(int(place)); });
        if (found >= 0) {
            moveTo(int(found), false, false);
            return true;
        }
        if (const std::optional<qint64> place = m_packets.enterAt(f->converted(value, false))) {
            if (*place < 0 || !matches(int(*place)))
                return false;
            moveTo(int(*place), false, false);
            return true;
        }
    } else if (m_readOnly && keyFields.size() == 1 && !value.isNull() && !m_order.isSorted() &&
               !m_packets.allRead()) {
        // Another search of a list nobody edits here, ordered by its key alone: its source finds
        // the first row that matches, and the list is entered at that row's key. (A row the source
        // finds that does not match here, as the texts compare, leaves the search to the rows.)
        const bool partial = asText && options.testFlag(PartialKey);
        const bool anyCase = asText && options.testFlag(CaseInsensitive);
        if (const std::optional<QVariant> first =
                m_packets.firstKeyWhere(f->fieldName(), asText ? QVariant(keyText) : key, partial, anyCase)) {
            if (first->isNull())
                return false;
            const Field *keyField = keyFields.front();
            const QString wanted = dataset_text::keyText(
                keyFields, [&](const Field *) { return keyField->converted(*first, false); });
            qint64 place = m_packets.findRead(
                [&](qint64 at) { return keyOf(keyFields, m_order.rows()[std::size_t(at)]) == wanted; });
            if (place < 0)
                place = m_packets.enterAt(keyField->converted(*first, false)).value_or(-1);
            if (place >= 0 && matches(int(place))) {
                moveTo(int(place), false, false);
                return true;
            }
        }
    }
    // Rows not read yet are read a packet at a time, only as far as the search goes.
    for (int i = 0; m_packets.readPlace(i); ++i)
        if (matches(i)) {
            moveTo(i, false, false);
            return true;
        }
    return false;
}

// --- Editing ---------------------------------------------------------------------------------

void ClientDataSet::setState(DataSetState state)
{
    m_state = state;
}

void ClientDataSet::endEditSession()
{
    m_buffer.clear();
    m_fields.dropBufferCalc();
    m_pending.clear();
    m_modified = false;
    m_insertPos = -1;
    ++m_editSession;
}

void ClientDataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (!hasRows()) {
        insert();
        return;
    }
    checkCanModify();
    call(m_beforeEdit);
    m_buffer = m_fields.layout().unpack(m_store.data(m_order.rows()[m_pos]));
    m_fields.staleBufferCalc();
    m_modified = false;
    ++m_editSession;
    setState(DataSetState::Edit);
    notifyState();
    notifyRecordChanged(nullptr);
    call(m_afterEdit);
}

void ClientDataSet::insert()
{
    beginInsert(false);
}

void ClientDataSet::append()
{
    beginInsert(true);
}

void ClientDataSet::beginInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    call(m_beforeInsert);
    call(m_beforeScroll);
    int n = append ? recordCount() : placeCount();
    if (append && n > 0) {
        m_packets.readPlace(n - 1); // the last row, read from the end where the list can
        n = placeCount();
        m_pos = n - 1;
    }
    m_insertPos = append ? n : std::max(m_pos, 0);
    m_buffer = QList<QVariant>(m_fields.dataSlots());
    m_fields.staleBufferCalc();
    m_modified = false;
    ++m_editSession;
    placesMoved();
    setState(DataSetState::Insert);
    notifyState();
    try {
        call(m_onNewRecord);
    } catch (...) {
        endEditSession();
        placesMoved();
        setState(DataSetState::Browse);
        notifyState();
        notifyDataSetChanged();
        throw;
    }
    m_modified = false; // what OnNewRecord assigned is no modification
    m_bof = m_eof = false;
    notifyDataSetChanged();
    call(m_afterInsert);
    call(m_afterScroll);
}

void ClientDataSet::updateRecord()
{
    checkActive();
    if (!isEditing())
        throw DataSetError(
            QStringLiteral("Data set %1 is not in edit or insert state").arg(quoted(objectName())));
    tellSources([](DataSource &source) { source.updateData(); });
}

void ClientDataSet::post()
{
    updateRecord();
    if (!isEditing())
        return;
    call(m_beforePost);
    if (!isEditing())
        return;
    if (m_state == DataSetState::Edit)
        storeEdit();
    else
        storeInsert();
    endEditSession();
    m_bof = m_eof = !hasRows();
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterPost);
}

void ClientDataSet::cancel()
{
    if (!isEditing())
        return;
    call(m_beforeCancel);
    if (!isEditing())
        return;
    const bool inserting = m_state == DataSetState::Insert;
    endEditSession();
    if (inserting)
        placesMoved();
    m_bof = m_eof = !hasRows();
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterCancel);
}

void ClientDataSet::checkBrowseMode()
{
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!hasRows())
        throw DataSetError(
            QStringLiteral("Data set %1 is empty: there is no row to delete").arg(quoted(objectName())));
    checkCanModify();
    call(m_beforeDelete);
    call(m_beforeScroll);
    const bool wasEditing = isEditing();
    if (wasEditing)
        endEditSession();
    const RowId id = m_order.rows()[m_pos];
    m_packets.placeRemoved(m_pos);
    std::vector<RowId> &natural = m_order.natural();
    natural.erase(natural.begin() + (m_order.isSorted() ? m_order.naturalPosition(id) : m_pos));
    rowChanged({id, &m_store.data(id), nullptr});
    m_store.remove(id);
    // The row after the deleted one may not be read yet; after the last row of the list there is
    // none to read.
    if (m_pos < placeCount() || !m_packets.placesKnown())
        m_packets.readPlace(m_pos);
    m_pos = std::min(m_pos, placeCount() - 1);
    m_bof = m_eof = placeCount() == 0;
    setState(DataSetState::Browse);
    if (wasEditing)
        notifyState();
    notifyDataSetChanged();
    call(m_afterDelete);
    call(m_afterScroll);
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    cancel();
    // The rows as loaded are known once the rows between the two ends are read.
    if (!m_packets.readFromFrontOnly())
        fetchAll();
    const int keep = m_pos;
    std::vector<PackedRow> loaded = m_store.loaded();
    installRows(std::move(loaded));
    m_pos = placeCount() == 0 ? -1 : std::clamp(keep, 0, placeCount() - 1);
    m_bof = m_eof = placeCount() == 0;
    notifyDataSetChanged();
}

// --- Controls and notifications --------------------------------------------------------------

void ClientDataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    notifyState();
    if (isActive())
        notifyDataSetChanged();
}

void ClientDataSet::addSource(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void ClientDataSet::removeSource(DataSource *source)
{
    m_sources.removeAll(source);
}

// Tells every data source, unless the controls are disabled (enabling them shows everything
// again). A source that leaves while the others are told is not told.
void ClientDataSet::tellSources(const std::function<void(DataSource &)> &tell)
{
    if (m_disableCount > 0)
        return;
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        if (m_sources.contains(source))
            tell(*source);
}

void ClientDataSet::notifyState()
{
    tellSources([](DataSource &source) { source.sync(); });
}

void ClientDataSet::notifyRecordChanged(Field *field)
{
    tellSources([field](DataSource &source) { source.recordChanged(field); });
}

void ClientDataSet::notifyDataSetChanged()
{
    tellSources([](DataSource &source) { source.dataSetChanged(); });
}

void ClientDataSet::notifyFieldDisplayChanged(Field *field)
{
    tellSources([field](DataSource &source) { source.fieldDisplayChanged(field); });
}

void ClientDataSet::notifyScrolled()
{
    tellSources([](DataSource &source) { source.scrolled(); });
}

// --- Reading again, copying ------------------------------------------------------------------

int ClientDataSet::recordCount() const
{
    m_packets.readCount();
    return placeCount();
}

void ClientDataSet::refresh()
{
    checkActive();
    if (!m_provider)
        throw DataSetError(
            QStringLiteral("Data set %1 has no provider to refresh from").arg(quoted(objectName())));
    checkBrowseMode();
    std::vector<const Field *> keyFields;
    for (const QString &name : m_keyFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keyFields.push_back(fieldByName(name.trimmed()));
    call(m_beforeRefresh);
    const ResultReader::RecordMark mark = m_packets.markCurrent(keyFields);
    const int keep = m_pos;
    std::unique_ptr<QueryResult> result = m_provider();
    if (!result)
        throw DataSetError(
            QStringLiteral("The provider of data set %1 gave no result").arg(quoted(objectName())));
    m_packets.load(std::move(result));
    bool scrolled = false;
    if (keyFields.empty()) {
        m_packets.readPlace(keep);
        m_pos = placeCount() == 0 ? -1 : std::clamp(keep, 0, placeCount() - 1);
    } else {
        m_pos = m_packets.placeAfterRefresh(keyFields, mark);
        scrolled = (keep >= 0) != (m_pos >= 0) ||
                   (m_pos >= 0 && keyOf(keyFields, m_order.rows()[m_pos]) != mark.key);
    }
    m_bof = m_eof = placeCount() == 0;
    notifyDataSetChanged();
    if (scrolled)
        call(m_afterScroll);
    call(m_afterRefresh);
}

QString ClientDataSet::keyOf(const std::vector<const Field *> &keyFields, RowId id) const
{
    return keyText(keyFields, [&](const Field *f) { return storedValue(id, f->m_slot); });
}

void ClientDataSet::copyFrom(const ClientDataSet &source)
{
    if (&source == this)
        return;
    if (!source.isActive())
        throw DataSetError(
            QStringLiteral("Data set %1 is closed and cannot be copied").arg(quoted(source.objectName())));
    // Take the rows first: the source may be reached from this data set's close handlers.
    QList<const Field *> templates;
    const QList<QueryColumn> columns = source.m_fields.dataColumns(templates);
    source.m_packets.readAll();
    const RowLayout sourceLayout = source.m_fields.layout();
    std::vector<PackedRow> sourceRows;
    sourceRows.reserve(source.m_order.rows().size());
    for (RowId id : source.m_order.rows())
        sourceRows.push_back(source.m_store.data(id));

    close();
    call(m_beforeOpen);
    m_fields.bindCopy(columns, templates, sourceLayout, sourceRows);
    m_fields.bindAggregates();
    m_order.bind();
    installRows(std::move(sourceRows));
    finishOpen();
}

// --- Values ----------------------------------------------------------------------------------

int ClientDataSet::storedPositionOfView(int viewRow) const
{
    if (m_state != DataSetState::Insert)
        return viewRow;
    if (viewRow == m_insertPos)
        return -1;
    return viewRow < m_insertPos ? viewRow : viewRow - 1;
}

bool ClientDataSet::viewRowReadable(int viewRow) const
{
    if (const int stored = storedPositionOfView(viewRow); stored >= 0 && !m_packets.readPlace(stored))
        return false;
    return viewRow < placeViewCount();
}

int ClientDataSet::viewRowCount() const
{
    if (!isActive())
        return 0;
    return recordCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int ClientDataSet::fetchedViewRowCount() const
{
    m_packets.count();
    return placeViewCount();
}

int ClientDataSet::placeViewCount() const
{
    if (!isActive())
        return 0;
    return placeCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int ClientDataSet::viewCurrentRow() const
{
    m_packets.count();
    return currentViewRow();
}

QVariant ClientDataSet::viewValue(int row, const Field *field) const
{
    if (!field || field->dataSet() != this || row < 0 || !isActive() || !viewRowReadable(row))
        return {};
    if (isEditing() && row == currentViewRow()) {
        if (!field->isCalculated())
            return m_buffer[field->m_slot];
        return m_fields.bufferCalcValues(row, m_buffer)[field->m_slot];
    }
    const RowId id = m_order.rows()[storedPositionOfView(row)];
    return field->isCalculated() ? m_fields.calcValues(row, id)[field->m_slot]
                                 : storedValue(id, field->m_slot);
}

QVariant ClientDataSet::currentValue(const Field *field) const
{
    if (m_fields.computingCalc())
        return m_fields.calcContextValue(field);
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        if (it->field == field)
            return it->value;
    if (!isActive())
        return {};
    return viewValue(currentViewRow(), field);
}

QVariant ClientDataSet::storedValue(const Field *field) const
{
    if (m_fields.computingCalc())
        return currentValue(field);
    if (isEditing() && !field->isCalculated())
        return m_buffer[field->m_slot];
    return isActive() ? viewValue(currentViewRow(), field) : QVariant();
}

void ClientDataSet::assign(Field *field, const QVariant &value)
{
    if (m_fields.computingCalc()) {
        m_fields.assignCalc(field, value);
        return;
    }
    if (field->isCalculated())
        throw DataSetError(QStringLiteral("Field %1 is calculated; only the OnCalcFields handler sets it")
                               .arg(quoted(field->fieldName())));
    checkActive();
    if (!isEditing())
        throw DataSetError(
            QStringLiteral("Data set %1 is not in edit or insert state").arg(quoted(objectName())));
    if (field->isReadOnly())
        throw DataSetError(QStringLiteral("Field %1 cannot be modified").arg(quoted(field->fieldName())));

    // Assigned again while its own rule runs (directly or down a chain): that is the value to store.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (it->field == field) {
            it->value = value;
            return;
        }
    }

    const quint64 session = m_editSession;
    const std::size_t frame = m_pending.size();
    m_pending.push_back(Pending{field, value});
    try {
        field->m_onValidate.run(*field);
    } catch (...) {
        m_pending.resize(frame);
        throw;
    }
    const QVariant accepted = std::move(m_pending[frame].value);
    m_pending.resize(frame);
    // The rule may have posted or cancelled the row itself; then there is nothing left to store in.
    if (!isEditing() || session != m_editSession)
        return;
    m_buffer[field->m_slot] = accepted;
    m_modified = true;
    m_fields.staleBufferCalc();
    notifyRecordChanged(field);
}

} // namespace platform
