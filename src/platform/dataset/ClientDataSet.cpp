// The in-memory data set: state, opening and closing, navigation, editing, notifications.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <algorithm>
#include <limits>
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
        m_bufferCalcValid = false;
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
    loadRows(std::move(result));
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
    loadRows(std::move(result));
    finishOpen();
}

void ClientDataSet::installRows(std::vector<PackedRow> rows)
{
    m_keepsOrder = false;
    dropRows();
    m_pieces.front().loaded = rows;
    m_pieces.front().places = qint64(rows.size());
    m_rows.reserve(rows.size());
    m_natural.reserve(rows.size());
    for (auto &data : rows)
        m_natural.push_back(newRow(std::move(data)));
    allRowsChanged();
}

void ClientDataSet::dropRows()
{
    m_rows.clear();
    m_freeRows.clear();
    m_natural.clear();
    m_sorted.clear();
    m_nextSeq = 0;
    m_runs.clear();
    m_pieces.assign(1, Piece{});
    m_counted = false;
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
    dropRows();
    m_pos = -1;
    m_bof = m_eof = true;
    for (const auto &a : m_aggregates) {
        a->clear();
        a->m_field = nullptr;
    }
    m_indexField = nullptr;
    ++m_layoutVersion;
    setState(DataSetState::Inactive);
    notifyState();
    call(m_afterClose);
}

// --- Rows ------------------------------------------------------------------------------------

ClientDataSet::RowId ClientDataSet::newRow(PackedRow data)
{
    if (!m_freeRows.empty()) {
        const RowId id = m_freeRows.back();
        m_freeRows.pop_back();
        m_rows[id] = Row{std::move(data), nullptr, 0};
        return id;
    }
    m_rows.push_back(Row{std::move(data), nullptr, 0});
    return RowId(m_rows.size() - 1);
}

void ClientDataSet::freeRow(RowId id)
{
    m_rows[id] = Row{};
    m_freeRows.push_back(id);
}

// The one place where a row's coming, change or going reaches what is kept from the rows: the
// sums, the order by a field and the calculated values. The caller has put the row into the loaded
// order (or taken it out); a row read from the result (no stored row yet, or one read a second
// time) only counts in the sums, as no order by a field is in use while rows are read and the
// reader moves the places. Returns the row's place in the order by a field when it took a new one.
std::optional<int> ClientDataSet::rowChanged(const RowChange &change)
{
    for (const auto &a : m_aggregates) {
        if (!a->m_field)
            continue;
        const int slot = a->m_field->m_slot;
        if (change.before)
            a->remove(m_layout.value(*change.before, slot));
        if (change.after)
            a->add(m_layout.value(*change.after, slot));
    }
    if (change.id == kUnread)
        return std::nullopt;
    Row &row = m_rows[change.id];
    row.calc.reset();
    std::optional<int> place;
    if (m_indexField) {
        const int slot = m_indexField->m_slot;
        const bool moves = !change.before || !change.after ||
                           m_layout.value(*change.before, slot) != m_layout.value(*change.after, slot);
        if (moves) {
            if (change.before)
                m_sorted.erase(std::find(m_sorted.begin(), m_sorted.end(), change.id));
            if (change.after) {
                if (!change.before)
                    row.seq = m_nextSeq++;
                place = sortedPosition(change.id);
                m_sorted.insert(m_sorted.begin() + *place, change.id);
            }
        }
    }
    // A row that comes or goes moves the places after it, and so does one that moved in the order.
    if (!change.before || !change.after || place)
        placesMoved();
    return place;
}

// Every row came anew (opened, copied, reloaded): the sums and the order by a field are made
// from them again.
void ClientDataSet::allRowsChanged()
{
    applyIndex();
    rebuildAggregates();
    placesMoved();
}

// The rows' positions (or the handlers computing calculated values) changed: every row's
// calculated values are computed again when next read.
void ClientDataSet::placesMoved()
{
    ++m_calcEpoch;
}

void ClientDataSet::storeEdit()
{
    const RowId id = order()[m_pos];
    Row &row = m_rows[id];
    const PackedRow before = std::exchange(row.data, m_layout.pack(m_buffer));
    if (const std::optional<int> place = rowChanged({id, &before, &row.data}))
        m_pos = *place;
}

void ClientDataSet::storeInsert()
{
    const RowId id = newRow(m_layout.pack(m_buffer));
    if (m_indexField) {
        m_natural.push_back(id);
        placeAdded(qint64(m_natural.size()) - 1);
    } else {
        placeAdded(m_insertPos);
        m_natural.insert(m_natural.begin() + m_insertPos, id);
    }
    const std::optional<int> place = rowChanged({id, nullptr, &m_rows[id].data});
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
    readEndFirst();
    const int n = onlyFrontRead() ? recordCount() : placeCount();
    if (n == 0)
        return;
    // The last place is read from the end of the result where it can be.
    fetchUpTo(n);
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
        countRows();
    if (distance > 0)
        fetchUpTo(withinEnd(qint64(m_pos) + distance + 1));
    else if (distance < 0 && m_pos + distance >= 0)
        fetchUpTo(qint64(m_pos) + distance + 1); // back from the rows read from the end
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
    if (m_calcContext)
        return m_calcContext->viewRow + 1;
    if (!isActive())
        return 0;
    countRows();
    return currentViewRow() + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (!hasRows())
        return;
    countRows();
    fetchUpTo(withinEnd(recNo));
    moveTo(std::clamp(recNo, 1, placeCount()) - 1, false, false);
}

void ClientDataSet::setViewCurrentRow(int row)
{
    checkActive();
    countRows();
    if (row < 0 || row == currentViewRow())
        return;
    if (const int stored = storedPositionOfView(row); stored >= 0 && !fetchUpTo(qint64(stored) + 1))
        return;
    if (row >= placeViewCount())
        return;
    const RowId target = order()[storedPositionOfView(row)];
    checkBrowseMode();
    const auto &rows = order();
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
    const bool wholeKey = m_keyFields.size() == 1 && m_keyFields.front() == f && !value.isNull() &&
                          !options.testFlag(PartialKey) && !options.testFlag(CaseInsensitive);
    if (wholeKey && !m_runs.empty() && !m_indexField) {
        for (int piece = 0; piece < int(m_pieces.size()); ++piece) {
            const qint64 begin = pieceBegin(piece);
            for (qint64 place = begin; place < begin + m_pieces[std::size_t(piece)].places; ++place)
                if (matches(int(place))) {
                    moveTo(int(place), false, false);
                    return true;
                }
        }
        if (const std::optional<qint64> place = enterAt(f->converted(value, false))) {
            if (*place < 0 || !matches(int(*place)))
                return false;
            moveTo(int(*place), false, false);
            return true;
        }
    }
    // Rows not read yet are read a packet at a time, only as far as the search goes.
    for (int i = 0; fetchUpTo(qint64(i) + 1); ++i)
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
    m_bufferCalc.clear();
    m_bufferCalcValid = false;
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
    m_buffer = m_layout.unpack(m_rows[order()[m_pos]].data);
    m_bufferCalcValid = false;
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
        fetchUpTo(n); // the last row, read from the end where the list can
        n = placeCount();
        m_pos = n - 1;
    }
    m_insertPos = append ? n : std::max(m_pos, 0);
    m_buffer = QList<QVariant>(m_dataSlots);
    m_bufferCalcValid = false;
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
    const RowId id = order()[m_pos];
    const int natural = m_indexField ? naturalPosition(id) : m_pos;
    placeRemoved(natural);
    m_natural.erase(m_natural.begin() + natural);
    rowChanged({id, &m_rows[id].data, nullptr});
    freeRow(id);
    // The row after the deleted one may not be read yet; after the last row of the list there is
    // none to read.
    if (m_pos < placeCount() || onlyFrontRead())
        fetchUpTo(qint64(m_pos) + 1);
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
    if (!onlyFrontRead())
        fetchAll();
    const int keep = m_pos;
    std::vector<PackedRow> loaded = m_pieces.front().loaded;
    // A list read from the front only goes on reading from where it stands.
    std::vector<Run> runs = std::move(m_runs);
    const bool counted = m_counted;
    installRows(std::move(loaded));
    if (!runs.empty()) {
        m_runs = std::move(runs);
        m_pieces.emplace_back();
        m_counted = counted;
    }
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

} // namespace platform
