// The data set's rows from a result: reading in packets, from both ends, mapping the columns,
// reading the rows again and finding the current record among them, copying another data set.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace platform {

using dataset_text::keyText;
using dataset_text::quoted;

// --- Reading in packets ----------------------------------------------------------------------

bool ClientDataSet::fetchUpTo(qint64 rows) const
{
    auto *self = const_cast<ClientDataSet *>(this);
    for (;;) {
        const qint64 places = qint64(order().size());
        if (rows <= places && !isUnread(rows - 1))
            return true;
        // Not while calculated fields are computed: they read a row in place, which reading more
        // rows could move. Such a handler sees the rows read so far.
        if ((!m_result && !m_reverse) || m_calcContext)
            return false;
        if (rows <= places && prefersReverse(rows - 1)) {
            self->readBackward();
            // Before the count, the place asked for is the row just before those read from the
            // end: the rows read now went in after it (and the two places between the ends are
            // gone once they met), so it moved with them.
            if (!m_counted)
                rows += qint64(order().size()) - places;
        } else
            self->readForward();
        // A read of every row tells how far it got after each packet, and may be stopped there.
        if (m_readProgress && rows == std::numeric_limits<qint64>::max() && (m_result || m_reverse))
            m_readProgress(fetchedRecordCount(),
                           m_counted ? std::optional<qint64>(placeCount()) : std::optional<qint64>());
    }
}

// Once the end of the result was read, its last row holds the last place and no row follows it:
// rows wanted beyond that are the places there are (reading forward would only go through the rows
// between the ends to meet the end again).
qint64 ClientDataSet::withinEnd(qint64 rows) const
{
    if (m_tail > 0 || m_reverse)
        return std::min<qint64>(rows, placeCount());
    return rows;
}

// A row read takes an unread place, except in a list not counted yet: there two places stand for
// the rows between the ends until they meet.
bool ClientDataSet::fillsGap() const
{
    return m_counted && m_gap > 0;
}

bool ClientDataSet::isUnread(qint64 position) const
{
    return m_gap > 0 && position >= gapBegin() && position < gapBegin() + m_gap;
}

qint64 ClientDataSet::gapBegin() const
{
    return qint64(m_natural.size()) - m_gap - m_tail;
}

// A place nearer the end than the rows read from the front is read from the end, where the
// result can be read in reverse and its rows are known by their keys.
bool ClientDataSet::prefersReverse(qint64 position) const
{
    if (!m_result)
        return m_reverse != nullptr;
    if (!m_reverse && (m_reverseAsked || m_keyFields.empty()))
        return false;
    return position - gapBegin() > gapBegin() + m_gap - 1 - position;
}

// The count of the result turns the rows not read yet into places: the list knows its length and
// its last rows can be read before those in the middle.
void ClientDataSet::countRows() const
{
    if (m_counted || !m_result || m_indexField || m_calcContext)
        return;
    auto *self = const_cast<ClientDataSet *>(this);
    self->m_counted = true;
    const std::optional<qint64> total = self->m_result->rowCount();
    if (!total || *total > std::numeric_limits<int>::max()) {
        // Positions are known only once the rows between the ends are read.
        if (m_gap > 0)
            while (self->m_result)
                self->readForward();
        return;
    }
    // The rows between the ends are those of the count not read yet (rows posted or deleted
    // here are no rows of the result).
    const qint64 between = *total - qint64(m_loaded.size() + m_loadedTail.size());
    const qint64 at = gapBegin();
    if (between <= 0) {
        if (m_gap > 0)
            self->readForward(); // the ends meet at the next row read from the front
        return;
    }
    const qint64 more = between - m_gap;
    if (more > 0) {
        self->shiftPlaces(at + m_gap, more);
        self->m_natural.insert(self->m_natural.begin() + at, std::size_t(more), kUnread);
    } else if (more < 0) {
        self->shiftPlaces(at + m_gap, more);
        self->m_natural.erase(self->m_natural.begin() + at, self->m_natural.begin() + at - more);
    }
    self->m_gap = between;
}

QString ClientDataSet::keyOfData(const QList<QVariant> &data) const
{
    return keyText(m_keyFields, [&](const Field *f) { return data[f->m_slot]; });
}

PackedRow ClientDataSet::rowOf(QueryResult &result)
{
    m_scratch.resize(m_dataSlots);
    for (int slot = 0; slot < m_dataSlots; ++slot)
        m_scratch[slot] =
            m_resultFieldOfSlot[slot]->converted(result.value(m_resultColumnOfSlot[slot]), false);
    PackedRow row = m_layout.pack(m_scratch);
    rowChanged({kUnread, nullptr, &row});
    return row;
}

// Places before `at` keep their numbers; the current row and a new row beyond it move by `by`.
void ClientDataSet::shiftPlaces(qint64 at, qint64 by)
{
    if (m_pos >= at)
        m_pos = int(m_pos + by);
    if (m_state == DataSetState::Insert && m_insertPos >= at)
        m_insertPos = int(m_insertPos + by);
    placesMoved();
}

// The ends met at a row the other end had read already: this second reading leaves the sums, and
// the list is whole.
void ClientDataSet::joinEndsAt(const PackedRow &rowReadTwice)
{
    rowChanged({kUnread, &rowReadTwice, nullptr});
    joinEnds();
}

// Both ends met, or one of them reached the other end of the result: every row is read. The
// places counted but not found are dropped (rows deleted meanwhile) and the rows read from the
// end join the change log's starting point after those read from the front.
void ClientDataSet::joinEnds()
{
    const qint64 begin = gapBegin();
    if (m_gap > 0) {
        m_natural.erase(m_natural.begin() + begin, m_natural.begin() + begin + m_gap);
        shiftPlaces(begin + m_gap, -m_gap);
        m_gap = 0;
    }
    m_tail = 0;
    m_loaded.insert(m_loaded.end(), m_loadedTail.rbegin(), m_loadedTail.rend());
    m_loadedTail.clear();
    m_headKeys.clear();
    m_tailKeys.clear();
    m_result.reset();
    m_reverse.reset();
}

// Reads a packet from the front: each row fills the first unread place, or, once the counted
// places are filled, is a row added meanwhile. A row that was already read from the end joins the
// two ends. The result is let go of at its end, and on an error (the rows read before it stay).
void ClientDataSet::readForward()
{
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    try {
        // Once the counted places are filled, reading goes on until the ends meet: while they
        // have not, an unread place stands between them.
        for (qint64 read = 0; m_result && (read < packet || (m_gap == 0 && m_tail > 0)); ++read) {
            if (!m_result->next()) {
                joinEnds();
                break;
            }
            PackedRow row = rowOf(*m_result);
            if (m_gap == 0 && m_tail == 0 && !m_reverse) {
                m_loaded.push_back(row);
                m_natural.push_back(newRow(std::move(row)));
                continue;
            }
            const QString key = keyOfData(m_scratch);
            if (m_tailKeys.contains(key)) {
                // Seen from both ends: one row, as it was read from the end.
                joinEndsAt(row);
                break;
            }
            m_loaded.push_back(row);
            const qint64 place = gapBegin();
            if (fillsGap()) {
                m_natural[place] = newRow(std::move(row));
                --m_gap;
            } else {
                m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
                shiftPlaces(place, 1);
            }
        }
    } catch (...) {
        m_result.reset();
        m_reverse.reset();
        if (m_gap > 0 || m_tail > 0)
            joinEnds();
        throw;
    }
}

// Reads a packet from the end: each row fills the last unread place (or goes before the rows
// read from the end once the counted places are filled). A row read from the front already
// joins the two.
void ClientDataSet::readBackward()
{
    if (!m_reverseAsked) {
        m_reverseAsked = true;
        if (m_result && !m_keyFields.empty())
            m_reverse = m_result->reversed();
        if (!m_reverse)
            return;
        m_headKeys.clear();
        for (qint64 i = 0; i < gapBegin(); ++i)
            if (m_natural[i] != kUnread)
                m_headKeys.insert(keyOf(m_keyFields, m_natural[i]));
        m_headKeysLoaded = m_loaded.size();
    }
    // The rows read from the front since the last packet from the end join the keys here, not as
    // they are read: a list read on from the front to its end after its last rows were read
    // (every row, say) holds no key of its own for each row.
    for (; m_headKeysLoaded < m_loaded.size(); ++m_headKeysLoaded)
        m_headKeys.insert(keyText(m_keyFields, [&](const Field *f) {
            return m_layout.value(m_loaded[m_headKeysLoaded], f->m_slot);
        }));
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    try {
        for (qint64 read = 0; m_reverse && (read < packet || m_gap == 0); ++read) {
            if (!m_reverse->next()) {
                joinEnds();
                break;
            }
            PackedRow row = rowOf(*m_reverse);
            const QString key = keyOfData(m_scratch);
            if (m_headKeys.contains(key)) {
                joinEndsAt(row);
                break;
            }
            m_tailKeys.insert(key);
            m_loadedTail.push_back(row);
            const qint64 place = gapBegin() + m_gap;
            if (fillsGap()) {
                m_natural[place - 1] = newRow(std::move(row));
                --m_gap;
            } else {
                m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
                shiftPlaces(place, 1);
            }
            ++m_tail;
        }
    } catch (...) {
        m_result.reset();
        m_reverse.reset();
        joinEnds();
        throw;
    }
}

// A list that can be read from its end reads its last rows first, before it is counted: two
// places stand for the rows between the ends until something asks for positions (the first is
// read from the front, the second from the end). True when the end was read.
bool ClientDataSet::readEndFirst()
{
    if (m_result && !m_counted && m_gap == 0 && m_tail == 0 && !m_reverseAsked && !m_keyFields.empty() &&
        !m_indexField && !m_calcContext) {
        m_natural.insert(m_natural.end(), 2, kUnread);
        m_gap = 2;
        readBackward();
        if (m_tail == 0 && m_result && !m_reverse) {
            m_natural.resize(m_natural.size() - 2); // no reverse after all
            m_gap = 0;
        }
    }
    return m_tail > 0;
}

void ClientDataSet::fetchMore()
{
    if (m_result)
        readForward();
    else if (m_reverse)
        readBackward();
}

void ClientDataSet::abandonResult()
{
    m_result.reset();
    m_reverse.reset();
    if (m_gap > 0 || m_tail > 0)
        joinEnds();
}

void ClientDataSet::fetchAll()
{
    fetchUpTo(std::numeric_limits<qint64>::max());
}

int ClientDataSet::recordCount() const
{
    countRows();
    if (m_gap == 0 && m_tail == 0)
        fetchUpTo(std::numeric_limits<qint64>::max());
    return int(order().size());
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
    // In a list that keeps its order the rows next to the current record tell where it stood:
    // they are read first (a packet at most on each side), so that the search in the new rows
    // can stop at them.
    const bool keptOrder = !keyFields.empty() && keyFields == m_keyFields && m_keepsOrder && !m_indexField;
    if (keptOrder && m_pos >= 0) {
        // (The last place of a list not read from its end may have rows after it.)
        if (m_pos + 1 < placeCount() ? isUnread(m_pos + 1) : m_tail == 0)
            fetchUpTo(qint64(m_pos) + 2);
        if (m_pos > 0 && isUnread(m_pos - 1))
            fetchUpTo(m_pos);
    }
    const int keep = m_pos;
    const bool nearEnd = m_pos >= 0 && m_tail > 0 && m_pos >= gapBegin() + m_gap;
    // The current record's key and those of the rows read around it, nearest first.
    QString currentKey;
    QStringList followers, preceders;
    if (!keyFields.empty() && m_pos >= 0) {
        const std::vector<RowId> &rows = order();
        currentKey = keyOf(keyFields, rows[m_pos]);
        for (int i = m_pos + 1; i < int(rows.size()); ++i)
            if (rows[i] != kUnread)
                followers.append(keyOf(keyFields, rows[i]));
        for (int i = m_pos - 1; i >= 0; --i)
            if (rows[i] != kUnread)
                preceders.append(keyOf(keyFields, rows[i]));
    }
    std::unique_ptr<QueryResult> result = m_provider();
    if (!result)
        throw DataSetError(
            QStringLiteral("The provider of data set %1 gave no result").arg(quoted(objectName())));
    loadRows(std::move(result));
    bool scrolled = false;
    if (keyFields.empty()) {
        fetchUpTo(qint64(keep) + 1);
        m_pos = placeCount() == 0 ? -1 : std::clamp(keep, 0, placeCount() - 1);
    } else {
        m_pos = positionAfterRefresh(keyFields, currentKey, followers, preceders, nearEnd,
                                     keptOrder && m_keepsOrder);
        scrolled =
            (keep >= 0) != (m_pos >= 0) || (m_pos >= 0 && keyOf(keyFields, order()[m_pos]) != currentKey);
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

int ClientDataSet::positionAfterRefresh(const std::vector<const Field *> &keyFields,
                                        const QString &currentKey, const QStringList &followers,
                                        const QStringList &preceders, bool nearEnd, bool keptOrder)
{
    if (!hasRows())
        return -1;
    if (currentKey.isNull())
        return 0;
    // Where the order is kept, a row that stood on the far side of the record is met only after
    // the record, if it is still there: meeting one first means it is gone.
    QSet<QString> after, before;
    if (keptOrder) {
        after = QSet<QString>(followers.begin(), followers.end());
        before = QSet<QString>(preceders.begin(), preceders.end());
    }
    // A record that was read from the end is looked for from the end, a packet at a time.
    if (nearEnd && keyFields == m_keyFields && readEndFirst()) {
        std::optional<qint64> nearestFollower; // counted from the end
        for (qint64 checked = 0; m_reverse;) {
            for (; checked < m_tail; ++checked) {
                const qint64 place = qint64(m_natural.size()) - 1 - checked;
                const QString key = keyOf(keyFields, m_natural[place]);
                if (key == currentKey)
                    return int(place);
                if (after.contains(key))
                    nearestFollower = checked;
                else if (before.contains(key))
                    return int(nearestFollower ? qint64(m_natural.size()) - 1 - *nearestFollower : place);
            }
            readBackward();
        }
    }
    // Rows are read only as far as the record (or, where the order is kept, the first row that
    // followed it) is found.
    for (int i = 0; fetchUpTo(qint64(i) + 1); ++i) {
        const QString key = keyOf(keyFields, order()[i]);
        if (key == currentKey || after.contains(key))
            return i;
    }
    QHash<QString, int> positions;
    const std::vector<RowId> &rows = order();
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[i] != kUnread)
            positions.insert(keyOf(keyFields, rows[i]), i);
    for (const QStringList *near : {&followers, &preceders})
        for (const QString &key : *near)
            if (const auto it = positions.constFind(key); it != positions.constEnd())
                return *it;
    return 0;
}

// Binds the fields to the result's columns (an open data set keeps its fields and finds their
// columns by name) and reads every row, or the first packet (every row when ordered by a field);
// the rows are replaced only once those were read. A result with rows left is kept.
void ClientDataSet::loadRows(std::unique_ptr<QueryResult> owned)
{
    QueryResult &result = *owned;
    QList<QueryColumn> columns;
    for (int c = 0; c < result.columnCount(); ++c)
        columns.append(result.column(c));
    std::vector<int> columnOfSlot;
    if (!isActive()) {
        bindColumns(columns, columnOfSlot);
    } else {
        columnOfSlot.assign(m_dataSlots, -1);
        for (const auto &f : m_fields) {
            if (f->isCalculated())
                continue;
            const auto it = std::find_if(columns.begin(), columns.end(), [&](const QueryColumn &c) {
                return c.name.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
            });
            if (it == columns.end())
                throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(f->fieldName())));
            columnOfSlot[f->m_slot] = int(it - columns.begin());
        }
    }

    std::vector<const Field *> fieldOfSlot(m_dataSlots);
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            fieldOfSlot[f->m_slot] = f.get();

    bindAggregates();
    bindIndex();
    bindKeyFields();
    const qint64 packet =
        m_packetRecords > 0 && !m_indexField ? m_packetRecords : std::numeric_limits<qint64>::max();
    std::vector<PackedRow> rows;
    bool ended = false;
    QList<QVariant> row(m_dataSlots);
    while (qint64(rows.size()) < packet) {
        if (!result.next()) {
            ended = true;
            break;
        }
        for (int s = 0; s < m_dataSlots; ++s)
            row[s] = fieldOfSlot[s]->converted(result.value(columnOfSlot[s]), false);
        rows.push_back(m_layout.pack(row));
    }
    m_result.reset();
    m_reverse.reset();
    installRows(std::move(rows));
    m_keepsOrder = result.keepsOrder();
    if (!ended) {
        m_result = std::move(owned);
        m_resultColumnOfSlot = std::move(columnOfSlot);
        m_resultFieldOfSlot = std::move(fieldOfSlot);
    }
}

void ClientDataSet::copyFrom(const ClientDataSet &source)
{
    if (&source == this)
        return;
    if (!source.isActive())
        throw DataSetError(
            QStringLiteral("Data set %1 is closed and cannot be copied").arg(quoted(source.objectName())));
    // Take the rows first: the source may be reached from this data set's close handlers.
    QList<QueryColumn> columns;
    QList<const Field *> templates;
    for (const auto &f : source.m_fields) {
        if (f->isCalculated())
            continue;
        columns.append(QueryColumn{f->fieldName(), f->dataType(), f->size()});
        templates.append(f.get());
    }
    source.fetchUpTo(std::numeric_limits<qint64>::max());
    // The source's data slots are its data fields in order, the columns here: its rows are
    // these columns' values as they are.
    const RowLayout sourceLayout = source.m_layout;
    std::vector<PackedRow> sourceRows;
    sourceRows.reserve(source.order().size());
    for (RowId id : source.order())
        sourceRows.push_back(source.m_rows[id].data);

    close();
    call(m_beforeOpen);
    std::vector<int> columnOfSlot;
    bindColumns(columns, columnOfSlot, templates);
    std::vector<const Field *> fieldOfSlot(m_dataSlots);
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            fieldOfSlot[f->m_slot] = f.get();
    bool identical = int(columns.size()) == m_dataSlots;
    for (int s = 0; identical && s < m_dataSlots; ++s)
        identical = columnOfSlot[s] == s && fieldOfSlot[s]->dataType() == columns[s].type;
    identical = identical && sourceLayout == m_layout;
    if (!identical) {
        QList<QVariant> mapped(m_dataSlots);
        for (auto &row : sourceRows) {
            for (int s = 0; s < m_dataSlots; ++s)
                mapped[s] = fieldOfSlot[s]->converted(sourceLayout.value(row, columnOfSlot[s]), false);
            row = m_layout.pack(mapped);
        }
    }
    bindAggregates();
    bindIndex();
    installRows(std::move(sourceRows));
    finishOpen();
}

// The key fields that tell the rows read from the two ends apart; a list without them (or with
// a key name it lacks) is read from the front only.
void ClientDataSet::bindKeyFields()
{
    m_keyFields.clear();
    for (const QString &name : m_keyFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field *f = findField(name.trimmed());
        if (!f || f->isCalculated()) {
            m_keyFields.clear();
            return;
        }
        m_keyFields.push_back(f);
    }
}

} // namespace platform
