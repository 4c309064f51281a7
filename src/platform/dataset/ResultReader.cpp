// The rows of a data set from a result: packets, both ends, the mapping of the columns, and
// finding the current record again after the rows were read anew.
#include "platform/dataset/ResultReader.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <QHash>
#include <algorithm>

namespace platform {

using dataset_text::keyText;

ResultReader::ResultReader(ClientDataSet &dataSet) : m_ds(dataSet) {}

ResultReader::~ResultReader() = default;

qint64 ResultReader::placeCount() const
{
    return qint64(m_ds.m_order.rows().size());
}

void ResultReader::close()
{
    m_result.reset();
    m_reverse.reset();
    clearPlaces();
}

void ResultReader::clearPlaces()
{
    m_gap = 0;
    m_tail = 0;
    m_counted = false;
    m_reverseAsked = false;
    m_keepsOrder = false;
    m_loadedTail.clear();
    m_headKeys.clear();
    m_headKeysLoaded = 0;
    m_tailKeys.clear();
}

// --- Reading ---------------------------------------------------------------------------------

bool ResultReader::readUpTo(qint64 rows)
{
    for (;;) {
        const qint64 places = placeCount();
        if (rows <= places && !isUnread(rows - 1))
            return true;
        // Not while calculated fields are computed: they read a row in place, which reading more
        // rows could move. Such a handler sees the rows read so far.
        if ((!m_result && !m_reverse) || m_ds.m_fields.computingCalc())
            return false;
        if (rows <= places && prefersReverse(rows - 1)) {
            readBackward();
            // Before the count, the place asked for is the row just before those read from the
            // end: the rows read now went in after it (and the two places between the ends are
            // gone once they met), so it moved with them.
            if (!m_counted)
                rows += placeCount() - places;
        } else
            readForward();
        // A read of every row tells how far it got after each packet, and may be stopped there.
        if (m_readProgress && rows == std::numeric_limits<qint64>::max() && (m_result || m_reverse))
            m_readProgress(placeCount() - m_gap,
                           m_counted ? std::optional<qint64>(placeCount()) : std::optional<qint64>());
    }
}

// Once the end of the result was read, its last row holds the last place and no row follows it:
// a place wanted beyond that is the last place (reading forward would only go through the rows
// between the ends to meet the end again).
qint64 ResultReader::withinEnd(qint64 place) const
{
    if (m_tail > 0 || m_reverse)
        return std::min<qint64>(place, placeCount() - 1);
    return place;
}

// A row read takes an unread place, except in a list not counted yet: there two places stand for
// the rows between the ends until they meet.
bool ResultReader::fillsGap() const
{
    return m_counted && m_gap > 0;
}

bool ResultReader::isUnread(qint64 place) const
{
    return m_gap > 0 && place >= gapBegin() && place < gapBegin() + m_gap;
}

qint64 ResultReader::gapBegin() const
{
    return qint64(m_ds.m_order.natural().size()) - m_gap - m_tail;
}

qint64 ResultReader::tailBegin() const
{
    return qint64(m_ds.m_order.natural().size()) - m_tail;
}

void ResultReader::placeAdded(qint64 place)
{
    if (!m_ds.m_order.isSorted() && place > gapBegin())
        ++m_tail;
}

void ResultReader::placeRemoved(qint64 place)
{
    if (!m_ds.m_order.isSorted() && m_tail > 0 && place >= tailBegin())
        --m_tail;
}

// A place nearer the end than the rows read from the front is read from the end, where the
// result can be read in reverse and its rows are known by their keys.
bool ResultReader::prefersReverse(qint64 place) const
{
    if (!m_result)
        return m_reverse != nullptr;
    if (!m_reverse && (m_reverseAsked || m_keyFields.empty()))
        return false;
    return place - gapBegin() > gapBegin() + m_gap - 1 - place;
}

// The count of the result turns the rows not read yet into places: the list knows its length and
// its last rows can be read before those in the middle.
void ResultReader::count()
{
    if (m_counted || !m_result || m_ds.m_order.isSorted() || m_ds.m_fields.computingCalc())
        return;
    m_counted = true;
    const std::optional<qint64> total = m_result->rowCount();
    if (!total || *total > std::numeric_limits<int>::max()) {
        // Positions are known only once the rows between the ends are read.
        if (m_gap > 0)
            while (m_result)
                readForward();
        return;
    }
    // The rows between the ends are those of the count not read yet (rows posted or deleted
    // here are no rows of the result).
    const qint64 between = *total - qint64(m_ds.m_store.loaded().size() + m_loadedTail.size());
    const qint64 at = gapBegin();
    if (between <= 0) {
        if (m_gap > 0)
            readForward(); // the ends meet at the next row read from the front
        return;
    }
    std::vector<RowId> &natural = m_ds.m_order.natural();
    const qint64 more = between - m_gap;
    if (more > 0) {
        m_ds.movePlaces(at + m_gap, more);
        natural.insert(natural.begin() + at, std::size_t(more), RowStore::kUnread);
    } else if (more < 0) {
        m_ds.movePlaces(at + m_gap, more);
        natural.erase(natural.begin() + at, natural.begin() + at - more);
    }
    m_gap = between;
}

void ResultReader::readCount()
{
    count();
    if (m_gap == 0 && m_tail == 0)
        readAll();
}

QString ResultReader::keyOfData(const QList<QVariant> &data) const
{
    return keyText(m_keyFields, [&](const Field *f) { return data[f->m_slot]; });
}

PackedRow ResultReader::rowOf(QueryResult &result)
{
    const int slotCount = m_ds.m_fields.dataSlots();
    m_scratch.resize(slotCount);
    for (int slot = 0; slot < slotCount; ++slot)
        m_scratch[slot] = m_fieldOfSlot[slot]->converted(result.value(m_columnOfSlot[slot]), false);
    PackedRow row = m_ds.m_fields.layout().pack(m_scratch);
    m_ds.rowChanged({RowStore::kUnread, nullptr, &row});
    return row;
}

// The ends met at a row the other end had read already: this second reading leaves the sums, and
// the list is whole.
void ResultReader::joinEndsAt(const PackedRow &rowReadTwice)
{
    m_ds.rowChanged({RowStore::kUnread, &rowReadTwice, nullptr});
    joinEnds();
}

// Both ends met, or one of them reached the other end of the result: every row is read. The
// places counted but not found are dropped (rows deleted meanwhile) and the rows read from the
// end join the change log's starting point after those read from the front.
void ResultReader::joinEnds()
{
    const qint64 begin = gapBegin();
    if (m_gap > 0) {
        std::vector<RowId> &natural = m_ds.m_order.natural();
        natural.erase(natural.begin() + begin, natural.begin() + begin + m_gap);
        m_ds.movePlaces(begin + m_gap, -m_gap);
        m_gap = 0;
    }
    m_tail = 0;
    m_ds.m_store.addLoaded(m_loadedTail.rbegin(), m_loadedTail.rend());
    m_loadedTail.clear();
    m_headKeys.clear();
    m_tailKeys.clear();
    m_result.reset();
    m_reverse.reset();
}

// Reads a packet from the front: each row fills the first unread place, or, once the counted
// places are filled, is a row added meanwhile. A row that was already read from the end joins the
// two ends. The result is let go of at its end, and on an error (the rows read before it stay).
void ResultReader::readForward()
{
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    RowStore &store = m_ds.m_store;
    std::vector<RowId> &natural = m_ds.m_order.natural();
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
                store.addLoaded(row);
                natural.push_back(store.add(std::move(row)));
                continue;
            }
            const QString key = keyOfData(m_scratch);
            if (m_tailKeys.contains(key)) {
                // Seen from both ends: one row, as it was read from the end.
                joinEndsAt(row);
                break;
            }
            store.addLoaded(row);
            const qint64 place = gapBegin();
            if (fillsGap()) {
                natural[place] = store.add(std::move(row));
                --m_gap;
            } else {
                natural.insert(natural.begin() + place, store.add(std::move(row)));
                m_ds.movePlaces(place, 1);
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
void ResultReader::readBackward()
{
    RowStore &store = m_ds.m_store;
    std::vector<RowId> &natural = m_ds.m_order.natural();
    if (!m_reverseAsked) {
        m_reverseAsked = true;
        if (m_result && !m_keyFields.empty())
            m_reverse = m_result->reversed();
        if (!m_reverse)
            return;
        m_headKeys.clear();
        for (qint64 i = 0; i < gapBegin(); ++i)
            if (natural[i] != RowStore::kUnread)
                m_headKeys.insert(m_ds.keyOf(m_keyFields, natural[i]));
        m_headKeysLoaded = store.loaded().size();
    }
    // The rows read from the front since the last packet from the end join the keys here, not as
    // they are read: a list read on from the front to its end after its last rows were read
    // (every row, say) holds no key of its own for each row.
    const RowLayout &layout = m_ds.m_fields.layout();
    for (; m_headKeysLoaded < store.loaded().size(); ++m_headKeysLoaded)
        m_headKeys.insert(keyText(m_keyFields, [&](const Field *f) {
            return layout.value(store.loaded()[m_headKeysLoaded], f->m_slot);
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
                natural[place - 1] = store.add(std::move(row));
                --m_gap;
            } else {
                natural.insert(natural.begin() + place, store.add(std::move(row)));
                m_ds.movePlaces(place, 1);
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
bool ResultReader::readEndFirst()
{
    if (m_result && !m_counted && m_gap == 0 && m_tail == 0 && !m_reverseAsked && !m_keyFields.empty() &&
        !m_ds.m_order.isSorted() && !m_ds.m_fields.computingCalc()) {
        std::vector<RowId> &natural = m_ds.m_order.natural();
        natural.insert(natural.end(), 2, RowStore::kUnread);
        m_gap = 2;
        readBackward();
        if (m_tail == 0 && m_result && !m_reverse) {
            natural.resize(natural.size() - 2); // no reverse after all
            m_gap = 0;
        }
    }
    return m_tail > 0;
}

void ResultReader::readMore()
{
    if (m_result)
        readForward();
    else if (m_reverse)
        readBackward();
}

void ResultReader::abandon()
{
    m_result.reset();
    m_reverse.reset();
    if (m_gap > 0 || m_tail > 0)
        joinEnds();
}

// --- Reading the rows anew -------------------------------------------------------------------

void ResultReader::readAroundCurrent()
{
    // (The last place of a list not read from its end may have rows after it.)
    const int &pos = m_ds.m_pos; // moves with the rows read before it
    if (pos + 1 < placeCount() ? isUnread(pos + 1) : m_tail == 0)
        readPlace(qint64(pos) + 1);
    if (pos > 0 && isUnread(pos - 1))
        readPlace(pos - 1);
}

ResultReader::RecordMark ResultReader::markCurrent(const std::vector<const Field *> &keyFields)
{
    RecordMark mark;
    mark.keptOrder =
        !keyFields.empty() && keyFields == m_keyFields && m_keepsOrder && !m_ds.m_order.isSorted();
    const int &pos = m_ds.m_pos;
    if (mark.keptOrder && pos >= 0)
        readAroundCurrent();
    mark.nearEnd = pos >= 0 && pos >= tailBegin();
    if (keyFields.empty() || pos < 0)
        return mark;
    const std::vector<RowId> &rows = m_ds.m_order.rows();
    mark.key = m_ds.keyOf(keyFields, rows[pos]);
    for (int i = pos + 1; i < int(rows.size()); ++i)
        if (rows[i] != RowStore::kUnread)
            mark.followers.append(m_ds.keyOf(keyFields, rows[i]));
    for (int i = pos - 1; i >= 0; --i)
        if (rows[i] != RowStore::kUnread)
            mark.preceders.append(m_ds.keyOf(keyFields, rows[i]));
    return mark;
}

int ResultReader::placeAfterRefresh(const std::vector<const Field *> &keyFields, const RecordMark &mark)
{
    const QString &currentKey = mark.key;
    const QStringList &followers = mark.followers;
    const QStringList &preceders = mark.preceders;
    // The order is kept when the new rows' result keeps it too.
    const bool keptOrder = mark.keptOrder && m_keepsOrder;
    if (!readPlace(0))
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
    const std::vector<RowId> &natural = m_ds.m_order.natural();
    // A record that was read from the end is looked for from the end, a packet at a time.
    if (mark.nearEnd && keyFields == m_keyFields && readEndFirst()) {
        std::optional<qint64> nearestFollower; // counted from the end
        for (qint64 checked = 0; m_reverse;) {
            for (; checked < m_tail; ++checked) {
                const qint64 place = qint64(natural.size()) - 1 - checked;
                const QString key = m_ds.keyOf(keyFields, natural[place]);
                if (key == currentKey)
                    return int(place);
                if (after.contains(key))
                    nearestFollower = checked;
                else if (before.contains(key))
                    return int(nearestFollower ? qint64(natural.size()) - 1 - *nearestFollower : place);
            }
            readBackward();
        }
    }
    // Rows are read only as far as the record (or, where the order is kept, the first row that
    // followed it) is found.
    for (int i = 0; readPlace(i); ++i) {
        const QString key = m_ds.keyOf(keyFields, m_ds.m_order.rows()[i]);
        if (key == currentKey || after.contains(key))
            return i;
    }
    QHash<QString, int> positions;
    const std::vector<RowId> &rows = m_ds.m_order.rows();
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[i] != RowStore::kUnread)
            positions.insert(m_ds.keyOf(keyFields, rows[i]), i);
    for (const QStringList *near : {&followers, &preceders})
        for (const QString &key : *near)
            if (const auto it = positions.constFind(key); it != positions.constEnd())
                return *it;
    return 0;
}

// --- Opening ---------------------------------------------------------------------------------

void ResultReader::load(std::unique_ptr<QueryResult> owned)
{
    QueryResult &result = *owned;
    QList<QueryColumn> columns;
    for (int c = 0; c < result.columnCount(); ++c)
        columns.append(result.column(c));
    FieldSet &fields = m_ds.m_fields;
    std::vector<int> columnOfSlot =
        m_ds.isActive() ? fields.findColumns(columns) : fields.bindColumns(columns);
    std::vector<const Field *> fieldOfSlot = fields.fieldOfSlot();

    fields.bindAggregates();
    m_ds.m_order.bind();
    bindKeyFields();
    const int slotCount = fields.dataSlots();
    const RowLayout &layout = fields.layout();
    const qint64 packet = m_packetRecords > 0 && !m_ds.m_order.isSorted()
                              ? m_packetRecords
                              : std::numeric_limits<qint64>::max();
    std::vector<PackedRow> rows;
    bool ended = false;
    QList<QVariant> row(slotCount);
    while (qint64(rows.size()) < packet) {
        if (!result.next()) {
            ended = true;
            break;
        }
        for (int s = 0; s < slotCount; ++s)
            row[s] = fieldOfSlot[s]->converted(result.value(columnOfSlot[s]), false);
        rows.push_back(layout.pack(row));
    }
    m_result.reset();
    m_reverse.reset();
    m_ds.installRows(std::move(rows));
    m_keepsOrder = result.keepsOrder();
    if (!ended) {
        m_result = std::move(owned);
        m_columnOfSlot = std::move(columnOfSlot);
        m_fieldOfSlot = std::move(fieldOfSlot);
    }
}

// The key fields that tell the rows read from the two ends apart; a list without them (or with
// a key name it lacks) is read from the front only.
void ResultReader::bindKeyFields()
{
    m_keyFields.clear();
    for (const QString &name : m_ds.keyFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field *f = m_ds.findField(name.trimmed());
        if (!f || f->isCalculated()) {
            m_keyFields.clear();
            return;
        }
        m_keyFields.push_back(f);
    }
}

} // namespace platform
