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

qint64 ClientDataSet::pieceBegin(int piece) const
{
    qint64 begin = 0;
    for (int j = 0; j < piece; ++j)
        begin += m_pieces[std::size_t(j)].places + m_runs[std::size_t(j)].places;
    return begin;
}

int ClientDataSet::runAt(qint64 position) const
{
    qint64 begin = 0;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        begin += m_pieces[r].places;
        if (position < begin)
            return -1;
        if (position < begin + m_runs[r].places)
            return int(r);
        begin += m_runs[r].places;
    }
    return -1;
}

int ClientDataSet::pieceAt(qint64 position) const
{
    qint64 begin = 0;
    for (std::size_t j = 0; j + 1 < m_pieces.size(); ++j) {
        begin += m_pieces[j].places;
        if (position < begin)
            return int(j);
        begin += m_runs[j].places;
    }
    return int(m_pieces.size()) - 1;
}

qint64 ClientDataSet::unreadPlaces() const
{
    qint64 places = 0;
    for (const Run &run : m_runs)
        places += run.places;
    return places;
}

bool ClientDataSet::onlyFrontRead() const
{
    return m_runs.size() <= 1 && unreadPlaces() == 0 && tailPlaces() == 0;
}

bool ClientDataSet::fetchUpTo(qint64 rows) const
{
    auto *self = const_cast<ClientDataSet *>(this);
    for (;;) {
        const qint64 places = qint64(order().size());
        if (rows <= places && !isUnread(rows - 1))
            return true;
        // Not while calculated fields are computed: they read a row in place, which reading more
        // rows could move. Such a handler sees the rows read so far.
        if (m_runs.empty() || m_calcContext)
            return false;
        // A place beyond those known follows the last run, unless the end was read: then only
        // reading every run gets there.
        const int run = rows <= places ? runAt(rows - 1) : tailPlaces() == 0 ? int(m_runs.size()) - 1 : 0;
        if (rows <= places && prefersReverse(run, rows - 1)) {
            self->readBackward(run);
            // Before the count, the place asked for is the row just before those read from the
            // end: the rows read now went in after it (and the two places between the ends are
            // gone once they met), so it moved with them.
            if (!m_counted)
                rows += qint64(order().size()) - places;
        } else
            self->readForward(run);
        // A read of every row tells how far it got after each packet, and may be stopped there.
        if (m_readProgress && rows == std::numeric_limits<qint64>::max() && !m_runs.empty())
            m_readProgress(fetchedRecordCount(),
                           m_counted ? std::optional<qint64>(placeCount()) : std::optional<qint64>());
    }
}

// Once the end of the result was read, its last row holds the last place and no row follows it:
// rows wanted beyond that are the places there are (reading forward would only go through the rows
// between the ends to meet the end again).
qint64 ClientDataSet::withinEnd(qint64 rows) const
{
    if (tailPlaces() > 0 || (!m_runs.empty() && m_runs.back().back))
        return std::min<qint64>(rows, placeCount());
    return rows;
}

// A place nearer the end of its run than its start is read from there, where the run can be
// read backward and its rows are known by their keys.
bool ClientDataSet::prefersReverse(int run, qint64 position) const
{
    const Run &r = m_runs[std::size_t(run)];
    if (!r.front)
        return r.back != nullptr;
    if (!r.back && (r.backAsked || m_keyFields.empty()))
        return false;
    const qint64 begin = runBegin(run);
    return position - begin > begin + r.places - 1 - position;
}

const QSet<QString> &ClientDataSet::keysOf(int piece) const
{
    Piece &p = m_pieces[std::size_t(piece)];
    if (!p.keysMade) {
        p.keys.clear();
        const qint64 begin = pieceBegin(piece);
        for (qint64 place = begin; place < begin + p.places; ++place)
            p.keys.insert(keyOf(m_keyFields, m_natural[std::size_t(place)]));
        p.keysMade = true;
        p.keysOfLoaded = p.loaded.size();
        p.keysOfLoadedBack = p.loadedBack.size();
    }
    // The rows read into the piece since join the keys here, not as they are read: a piece read
    // on to the end of the result (every row, say) holds no key of its own for each row.
    const auto keyOfRow = [&](const PackedRow &row) {
        return keyText(m_keyFields, [&](const Field *f) { return m_layout.value(row, f->m_slot); });
    };
    for (; p.keysOfLoaded < p.loaded.size(); ++p.keysOfLoaded)
        p.keys.insert(keyOfRow(p.loaded[p.keysOfLoaded]));
    for (; p.keysOfLoadedBack < p.loadedBack.size(); ++p.keysOfLoadedBack)
        p.keys.insert(keyOfRow(p.loadedBack[p.keysOfLoadedBack]));
    return p.keys;
}

// The count of the result turns the rows not read yet into places: the list knows its length and
// its last rows can be read before those in the middle.
void ClientDataSet::countRows() const
{
    if (m_counted || m_runs.size() != 1 || !m_runs.front().front || m_indexField || m_calcContext)
        return;
    auto *self = const_cast<ClientDataSet *>(this);
    Run &run = self->m_runs.front();
    self->m_counted = true;
    const std::optional<qint64> total = run.front->rowCount();
    if (!total || *total > std::numeric_limits<int>::max()) {
        // Positions are known only once the rows between the ends are read.
        if (run.places > 0)
            while (!m_runs.empty())
                self->readForward(0);
        return;
    }
    // The rows between the ends are those of the count not read yet (rows posted or deleted
    // here are no rows of the result).
    qint64 read = 0;
    for (const Piece &piece : m_pieces)
        read += qint64(piece.loaded.size() + piece.loadedBack.size());
    const qint64 between = *total - read;
    const qint64 at = runBegin(0);
    if (between <= 0) {
        if (run.places > 0)
            self->readForward(0); // the ends meet at the next row read from the front
        return;
    }
    const qint64 more = between - run.places;
    if (more > 0) {
        self->shiftPlaces(at + run.places, more);
        self->m_natural.insert(self->m_natural.begin() + at, std::size_t(more), kUnread);
    } else if (more < 0) {
        self->shiftPlaces(at + run.places, more);
        self->m_natural.erase(self->m_natural.begin() + at, self->m_natural.begin() + at - more);
    }
    run.places = between;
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

// The readers of a run met the piece on its other side, or one of them reached its end of the
// result: the rows of the run are read. A row read a second time (it was read from the other side)
// leaves the sums; the places counted but not found are dropped (rows deleted meanwhile) and the
// two pieces become one.
void ClientDataSet::joinAt(int run, const PackedRow *rowReadTwice)
{
    if (rowReadTwice)
        rowChanged({kUnread, rowReadTwice, nullptr});
    const std::size_t r = std::size_t(run);
    const qint64 begin = runBegin(run);
    const qint64 places = m_runs[r].places;
    if (places > 0) {
        m_natural.erase(m_natural.begin() + begin, m_natural.begin() + begin + places);
        shiftPlaces(begin + places, -places);
    }
    Piece &before = m_pieces[r];
    Piece &after = m_pieces[r + 1];
    before.places += after.places;
    before.loaded.insert(before.loaded.end(), after.loadedBack.rbegin(), after.loadedBack.rend());
    before.loaded.insert(before.loaded.end(), std::make_move_iterator(after.loaded.begin()),
                         std::make_move_iterator(after.loaded.end()));
    before.keys.clear();
    before.keysMade = false;
    m_pieces.erase(m_pieces.begin() + run + 1);
    m_runs.erase(m_runs.begin() + run);
}

// Every run is dropped with its readers: the rows not read yet are left out.
void ClientDataSet::joinAll()
{
    while (!m_runs.empty())
        joinAt(int(m_runs.size()) - 1);
}

// Reads a packet into a run from its start: each row fills the first unread place, or, once the
// counted places are filled, is a row added meanwhile. A row that was read already into the piece
// after the run joins the two. The result is let go of at its end, and on an error (the rows read
// before it stay).
void ClientDataSet::readForward(int run)
{
    const std::size_t r = std::size_t(run);
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    try {
        // Once the counted places are filled, reading goes on until the run's two sides meet:
        // while they have not, an unread place stands between them.
        for (qint64 read = 0;
             r < m_runs.size() && (read < packet || (m_runs[r].places == 0 && m_pieces[r + 1].places > 0));
             ++read) {
            Run &current = m_runs[r];
            if (!current.front->next()) {
                joinAt(run);
                break;
            }
            PackedRow row = rowOf(*current.front);
            Piece &before = m_pieces[r];
            const qint64 place = runBegin(run);
            if (m_pieces[r + 1].places == 0 && !current.back && current.places == 0) {
                before.loaded.push_back(row);
                m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
                ++before.places;
                continue;
            }
            if (m_pieces[r + 1].places > 0 && keysOf(run + 1).contains(keyOfData(m_scratch))) {
                // Seen from both sides: one row, as it was read from the other.
                joinAt(run, &row);
                break;
            }
            before.loaded.push_back(row);
            ++before.places;
            if (m_counted && current.places > 0) {
                m_natural[std::size_t(place)] = newRow(std::move(row));
                --current.places;
            } else {
                m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
                shiftPlaces(place, 1);
            }
        }
    } catch (...) {
        joinAll();
        throw;
    }
}

// Reads a packet into a run from its end: each row fills the last unread place (or goes before the
// piece after the run once the counted places are filled). A row read already into the piece
// before the run joins the two. The run before the end of the list reads the result in reverse;
// a run before a piece entered at a key reads the rows before that key.
void ClientDataSet::readBackward(int run)
{
    const std::size_t r = std::size_t(run);
    if (!m_runs[r].backAsked) {
        Run &current = m_runs[r];
        current.backAsked = true;
        if (current.front && !m_keyFields.empty())
            current.back = r + 1 == m_runs.size() ? current.front->reversed()
                                                  : current.front->endingBefore(m_pieces[r + 1].entryKey);
        if (!current.back)
            return;
    }
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    try {
        for (qint64 read = 0; r < m_runs.size() && m_runs[r].back && (read < packet || m_runs[r].places == 0);
             ++read) {
            Run &current = m_runs[r];
            if (!current.back->next()) {
                joinAt(run);
                break;
            }
            PackedRow row = rowOf(*current.back);
            if (m_pieces[r].places > 0 && keysOf(run).contains(keyOfData(m_scratch))) {
                joinAt(run, &row);
                break;
            }
            Piece &after = m_pieces[r + 1];
            after.loadedBack.push_back(row);
            const qint64 place = runBegin(run) + current.places;
            ++after.places;
            if (m_counted && current.places > 0) {
                m_natural[std::size_t(place - 1)] = newRow(std::move(row));
                --current.places;
            } else {
                m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
                shiftPlaces(place, 1);
            }
        }
    } catch (...) {
        joinAll();
        throw;
    }
}

// A list that can be read from its end reads its last rows first, before it is counted: two
// places stand for the rows between the ends until something asks for positions (the first is
// read from the front, the second from the end). True when the end was read.
bool ClientDataSet::readEndFirst()
{
    if (m_runs.size() == 1 && !m_counted && onlyFrontRead() && !m_runs.front().backAsked &&
        !m_keyFields.empty() && !m_indexField && !m_calcContext) {
        m_natural.insert(m_natural.end(), 2, kUnread);
        m_runs.front().places = 2;
        readBackward(0);
        if (tailPlaces() == 0 && !m_runs.empty() && !m_runs.front().back) {
            m_natural.resize(m_natural.size() - 2); // no reverse after all
            m_runs.front().places = 0;
        }
    }
    return tailPlaces() > 0;
}

std::optional<qint64> ClientDataSet::enterAt(const QVariant &key)
{
    if (m_runs.empty() || m_keyFields.size() != 1 || !m_keepsOrder || m_indexField || m_calcContext ||
        key.isNull())
        return std::nullopt;
    QueryResult &source = *m_runs.front().front;
    const std::optional<qint64> before = source.rowsBefore(key);
    if (!before)
        return std::nullopt;
    countRows();
    if (!m_counted || m_runs.empty())
        return std::nullopt; // every row is read now
    std::unique_ptr<QueryResult> reader = m_runs.front().front->startingAt(key);
    if (!reader)
        return std::nullopt;
    if (!reader->next())
        return -1;
    PackedRow row = rowOf(*reader);
    const QString rowKey = keyOfData(m_scratch);
    // A row read already (the count moved meanwhile, or nothing stands between it and the row
    // before): this second reading leaves the sums.
    for (int j = 0; j < int(m_pieces.size()); ++j) {
        if (m_pieces[std::size_t(j)].places == 0 || !keysOf(j).contains(rowKey))
            continue;
        rowChanged({kUnread, &row, nullptr});
        const qint64 begin = pieceBegin(j);
        for (qint64 place = begin; place < begin + m_pieces[std::size_t(j)].places; ++place)
            if (keyOf(m_keyFields, m_natural[std::size_t(place)]) == rowKey)
                return place;
        return -1;
    }
    // The run that holds the place the source gave, or the one nearest to it.
    int run = 0;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (int r = 0; r < int(m_runs.size()); ++r) {
        const qint64 begin = runBegin(r);
        const qint64 end = begin + m_runs[std::size_t(r)].places;
        const qint64 distance = *before < begin ? begin - *before : *before >= end ? *before - end + 1 : 0;
        if (distance < nearest) {
            nearest = distance;
            run = r;
        }
    }
    Run &split = m_runs[std::size_t(run)];
    const qint64 begin = runBegin(run);
    Run after;
    after.front = std::move(reader);
    after.back = std::move(split.back);
    after.backAsked = split.backAsked;
    split.backAsked = false;
    Piece entered;
    entered.places = 1;
    entered.entryKey = m_layout.value(row, m_keyFields.front()->m_slot);
    entered.loaded.push_back(row);
    qint64 place;
    if (split.places > 0) {
        place = std::clamp(*before, begin, begin + split.places - 1);
        after.places = begin + split.places - place - 1;
        split.places = place - begin;
        m_natural[std::size_t(place)] = newRow(std::move(row));
    } else {
        place = begin;
        m_natural.insert(m_natural.begin() + place, newRow(std::move(row)));
        shiftPlaces(place, 1);
    }
    m_runs.insert(m_runs.begin() + run + 1, std::move(after));
    m_pieces.insert(m_pieces.begin() + run + 1, std::move(entered));
    return place;
}

// A row posted at a place belongs to the piece whose rows stand around it (the earlier one where
// two pieces meet there).
void ClientDataSet::placeAdded(qint64 position)
{
    qint64 begin = 0;
    for (std::size_t j = 0; j < m_pieces.size(); ++j) {
        if (position <= begin + m_pieces[j].places || j + 1 == m_pieces.size()) {
            ++m_pieces[j].places;
            return;
        }
        begin += m_pieces[j].places + m_runs[j].places;
    }
}

void ClientDataSet::placeRemoved(qint64 position)
{
    --m_pieces[std::size_t(pieceAt(position))].places;
}

void ClientDataSet::fetchMore()
{
    if (m_runs.empty())
        return;
    if (m_runs.front().front)
        readForward(0);
    else
        readBackward(0);
}

void ClientDataSet::abandonResult()
{
    joinAll();
}

void ClientDataSet::fetchAll()
{
    fetchUpTo(std::numeric_limits<qint64>::max());
}

int ClientDataSet::recordCount() const
{
    countRows();
    if (onlyFrontRead())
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
        if (m_pos + 1 < placeCount() ? isUnread(m_pos + 1) : tailPlaces() == 0)
            fetchUpTo(qint64(m_pos) + 2);
        if (m_pos > 0 && isUnread(m_pos - 1))
            fetchUpTo(m_pos);
    }
    const int keep = m_pos;
    const bool nearEnd = m_pos >= 0 && tailPlaces() > 0 && m_pos >= placeCount() - tailPlaces();
    // A record of a piece entered at its key is entered at it again.
    QVariant entryKey;
    if (keptOrder && m_pos >= 0 && !m_runs.empty() && keyFields.size() == 1) {
        const int piece = pieceAt(m_pos);
        if (piece > 0 && piece + 1 < int(m_pieces.size()))
            entryKey = storedValue(order()[std::size_t(m_pos)], keyFields.front()->m_slot);
    }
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
        const std::optional<qint64> entered =
            entryKey.isNull() || !m_keepsOrder
                ? std::nullopt
                : positionInMiddleAfterRefresh(entryKey, currentKey, followers);
        m_pos = entered ? int(*entered)
                        : positionAfterRefresh(keyFields, currentKey, followers, preceders, nearEnd,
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
        for (qint64 checked = 0; !m_runs.empty() && m_runs.back().back;) {
            for (; checked < tailPlaces(); ++checked) {
                const qint64 place = qint64(m_natural.size()) - 1 - checked;
                const QString key = keyOf(keyFields, m_natural[place]);
                if (key == currentKey)
                    return int(place);
                if (after.contains(key))
                    nearestFollower = checked;
                else if (before.contains(key))
                    return int(nearestFollower ? qint64(m_natural.size()) - 1 - *nearestFollower : place);
            }
            readBackward(int(m_runs.size()) - 1);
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

// The place of a record that stood in a piece entered at its key: the list is entered at the
// record's key again. Where the record is gone, the first row read there that followed it then
// takes its place (else the row read there). nullopt when the list cannot be entered.
std::optional<qint64> ClientDataSet::positionInMiddleAfterRefresh(const QVariant &key,
                                                                  const QString &currentKey,
                                                                  const QStringList &followers)
{
    const std::optional<qint64> place = enterAt(key);
    if (!place || *place < 0)
        return std::nullopt;
    if (keyOf(m_keyFields, order()[std::size_t(*place)]) == currentKey)
        return place;
    const QSet<QString> after(followers.begin(), followers.end());
    for (qint64 at = *place; fetchUpTo(at + 1) && at < *place + std::max(m_packetRecords, 1); ++at)
        if (after.contains(keyOf(m_keyFields, order()[std::size_t(at)])))
            return at;
    return place;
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
    m_runs.clear();
    installRows(std::move(rows));
    m_keepsOrder = result.keepsOrder();
    if (!ended) {
        m_runs.emplace_back().front = std::move(owned);
        m_pieces.emplace_back();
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
