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
    m_runs.clear();
    clearPlaces();
}

// The places go with the rows. A list read from the front only (its changes cancelled, say) goes
// on reading from where its result stands.
void ResultReader::clearPlaces()
{
    const bool keepReading = m_runs.size() == 1 && readFromFrontOnly();
    if (keepReading)
        m_runs.front().counted = false;
    else
        m_runs.clear();
    m_pieces.assign(keepReading ? 2 : 1, Piece{});
    m_keepsOrder = false;
}

void ResultReader::rowsInstalled(qint64 rows)
{
    m_pieces.front().places = rows;
}

// --- Places ----------------------------------------------------------------------------------

qint64 ResultReader::pieceBegin(int piece) const
{
    qint64 begin = 0;
    for (int j = 0; j < piece; ++j)
        begin += m_pieces[std::size_t(j)].places + m_runs[std::size_t(j)].places;
    return begin;
}

int ResultReader::runAt(qint64 place) const
{
    qint64 begin = 0;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        begin += m_pieces[r].places;
        if (place < begin)
            return -1;
        if (place < begin + m_runs[r].places)
            return int(r);
        begin += m_runs[r].places;
    }
    return -1;
}

int ResultReader::pieceAt(qint64 place) const
{
    qint64 begin = 0;
    for (std::size_t j = 0; j + 1 < m_pieces.size(); ++j) {
        begin += m_pieces[j].places;
        if (place < begin)
            return int(j);
        begin += m_runs[j].places;
    }
    return int(m_pieces.size()) - 1;
}

qint64 ResultReader::unreadCount() const
{
    qint64 places = 0;
    for (const Run &run : m_runs)
        places += run.places;
    return places;
}

// The places of the last run are known: counted, or standing for the rows between it and the rows
// read from the end.
bool ResultReader::placesKnown() const
{
    if (m_runs.empty())
        return false;
    if (m_runs.back().counted)
        return m_runs.size() > 1 || unreadCount() > 0 || tailPlaces() > 0;
    return m_runs.back().places > 0 || tailPlaces() > 0;
}

qint64 ResultReader::tailBegin() const
{
    return placeCount() - tailPlaces();
}

qint64 ResultReader::findRead(const std::function<bool(qint64)> &visit) const
{
    qint64 begin = 0;
    for (std::size_t j = 0; j < m_pieces.size(); ++j) {
        // Without runs every place is read (the first piece's count is not kept then).
        const qint64 end = m_runs.empty() ? placeCount() : begin + m_pieces[j].places;
        for (qint64 place = begin; place < end; ++place)
            if (visit(place))
                return place;
        if (j < m_runs.size())
            begin = end + m_runs[j].places;
    }
    return -1;
}

// A row posted at a place belongs to the piece whose rows stand around it (the earlier one where
// two pieces meet there); without runs the pieces are not kept.
void ResultReader::placeAdded(qint64 place)
{
    if (m_runs.empty())
        return;
    qint64 begin = 0;
    for (std::size_t j = 0; j < m_pieces.size(); ++j) {
        if (place <= begin + m_pieces[j].places || j + 1 == m_pieces.size()) {
            ++m_pieces[j].places;
            return;
        }
        begin += m_pieces[j].places + m_runs[j].places;
    }
}

void ResultReader::placeRemoved(qint64 place)
{
    if (!m_runs.empty())
        --m_pieces[std::size_t(pieceAt(place))].places;
}

const std::vector<PackedRow> &ResultReader::loadedOf(int piece) const
{
    return piece == 0 ? m_ds.m_store.loaded() : m_pieces[std::size_t(piece)].loaded;
}

const QSet<QString> &ResultReader::keysOf(int piece)
{
    Piece &p = m_pieces[std::size_t(piece)];
    const std::vector<PackedRow> &loaded = loadedOf(piece);
    if (!p.keysMade) {
        p.keys.clear();
        const std::vector<RowId> &natural = m_ds.m_order.natural();
        const qint64 begin = pieceBegin(piece);
        for (qint64 place = begin; place < begin + p.places; ++place)
            p.keys.insert(m_ds.keyOf(m_keyFields, natural[std::size_t(place)]));
        p.keysMade = true;
        p.keysOfLoaded = loaded.size();
        p.keysOfLoadedBack = p.loadedBack.size();
    }
    // The rows read into the piece since join the keys here, not as they are read: a piece read
    // on to the end of the result (every row, say) holds no key of its own for each row.
    const RowLayout &layout = m_ds.m_fields.layout();
    const auto keyOfRow = [&](const PackedRow &row) {
        return keyText(m_keyFields, [&](const Field *f) { return layout.value(row, f->m_slot); });
    };
    for (; p.keysOfLoaded < loaded.size(); ++p.keysOfLoaded)
        p.keys.insert(keyOfRow(loaded[p.keysOfLoaded]));
    for (; p.keysOfLoadedBack < p.loadedBack.size(); ++p.keysOfLoadedBack)
        p.keys.insert(keyOfRow(p.loadedBack[p.keysOfLoadedBack]));
    return p.keys;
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
        if (m_runs.empty() || m_ds.m_fields.computingCalc())
            return false;
        // A place beyond those known follows the last run, unless the end was read: then only
        // reading every run gets there.
        const int run = rows <= places ? runAt(rows - 1) : tailPlaces() == 0 ? int(m_runs.size()) - 1 : 0;
        if (rows <= places && prefersReverse(run, rows - 1)) {
            const bool counted = m_runs[std::size_t(run)].counted;
            readBackward(run);
            // Before the count, the place asked for is the row just before those read from the
            // run's end: the rows read now went in after it (and the two places of the run are
            // gone once its sides met), so it moved with them.
            if (!counted)
                rows += placeCount() - places;
        } else
            readForward(run);
        // A read of every row tells how far it got after each packet, and may be stopped there.
        if (m_readProgress && rows == std::numeric_limits<qint64>::max() && !m_runs.empty()) {
            const bool counted =
                std::all_of(m_runs.begin(), m_runs.end(), [](const Run &r) { return r.counted; });
            m_readProgress(placeCount() - unreadCount(),
                           counted ? std::optional<qint64>(placeCount()) : std::optional<qint64>());
        }
    }
}

// Once the end of the result was read, its last row holds the last place and no row follows it:
// a place wanted beyond that is the last place (reading forward would only go through the rows
// between the ends to meet the end again).
qint64 ResultReader::withinEnd(qint64 place) const
{
    if (tailPlaces() > 0 || (!m_runs.empty() && m_runs.back().back))
        return std::min<qint64>(place, placeCount() - 1);
    return place;
}

// A place nearer the end of its run than its start is read from there, where the run can be read
// backward and its rows are known by their keys.
bool ResultReader::prefersReverse(int run, qint64 place) const
{
    const Run &r = m_runs[std::size_t(run)];
    if (!r.back && (r.backAsked || m_keyFields.empty()))
        return false;
    const qint64 begin = runBegin(run);
    return place - begin > begin + r.places - 1 - place;
}

// The count of the result turns the rows not read yet into places: the list knows its length and
// its last rows can be read before those in the middle. A run's rows are those of the result
// between the two pieces around it not read yet: from the count of the rows before the key its
// front result started at (none for the list's own) to the count before the key of the piece
// after it (for the last run, the end of its front result). Rows posted or deleted here are no
// rows of the result.
void ResultReader::count()
{
    if (m_ds.m_order.isSorted() || m_ds.m_fields.computingCalc())
        return;
    QVariant countedKey; // the last count before a key, asked for again by the next run
    std::optional<qint64> countedBefore;
    const auto rowsBefore = [&](QueryResult &result, const QVariant &key) {
        if (countedBefore && countedKey == key)
            return countedBefore;
        countedKey = key;
        countedBefore = result.rowsBefore(key);
        return countedBefore;
    };
    for (std::size_t r = 0; r < m_runs.size();) {
        Run &run = m_runs[r];
        if (run.counted) {
            ++r;
            continue;
        }
        run.counted = true;
        QueryResult &front = *run.front;
        const std::optional<qint64> start =
            run.frontKey.isNull() ? std::optional<qint64>(0) : rowsBefore(front, run.frontKey);
        std::optional<qint64> end;
        if (start && r + 1 < m_runs.size())
            end = rowsBefore(front, m_pieces[r + 1].entryKey);
        else if (start)
            if (const std::optional<qint64> rows = front.rowCount())
                end = *start + *rows;
        const std::size_t runs = m_runs.size();
        if (!end || *end > std::numeric_limits<int>::max()) {
            // Positions are known only once the rows of the run are read.
            if (run.places > 0)
                while (m_runs.size() == runs)
                    readForward(int(r));
            else
                ++r;
            continue;
        }
        const qint64 between = *end - *start - run.frontRows - run.backRows;
        if (between <= 0) {
            if (run.places > 0)
                readForward(int(r)); // the sides meet at the next row read from the front
            if (m_runs.size() == runs)
                ++r;
            continue;
        }
        const qint64 at = runBegin(int(r));
        std::vector<RowId> &natural = m_ds.m_order.natural();
        const qint64 more = between - run.places;
        if (more > 0) {
            m_ds.movePlaces(at + run.places, more);
            natural.insert(natural.begin() + at, std::size_t(more), RowStore::kUnread);
        } else if (more < 0) {
            m_ds.movePlaces(at + run.places, more);
            natural.erase(natural.begin() + at, natural.begin() + at - more);
        }
        run.places = between;
        ++r;
    }
}

void ResultReader::readCount()
{
    count();
    if (!placesKnown())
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

// The readers of a run met the piece on its other side, or one of them reached its end of the
// result: the run's rows are read. A row read a second time (it was read from the other side)
// leaves the sums; the places counted but not found are dropped (rows deleted meanwhile) and the
// two pieces become one, their rows as read following each other.
void ResultReader::joinAt(int run, const PackedRow *rowReadTwice)
{
    if (rowReadTwice)
        m_ds.rowChanged({RowStore::kUnread, rowReadTwice, nullptr});
    const std::size_t r = std::size_t(run);
    const qint64 begin = runBegin(run);
    const qint64 places = m_runs[r].places;
    if (places > 0) {
        std::vector<RowId> &natural = m_ds.m_order.natural();
        natural.erase(natural.begin() + begin, natural.begin() + begin + places);
        m_ds.movePlaces(begin + places, -places);
    }
    Piece &before = m_pieces[r];
    Piece &after = m_pieces[r + 1];
    before.places += after.places;
    if (r == 0) {
        m_ds.m_store.addLoaded(after.loadedBack.rbegin(), after.loadedBack.rend());
        m_ds.m_store.addLoaded(after.loaded.begin(), after.loaded.end());
    } else {
        before.loaded.insert(before.loaded.end(), after.loadedBack.rbegin(), after.loadedBack.rend());
        before.loaded.insert(before.loaded.end(), std::make_move_iterator(after.loaded.begin()),
                             std::make_move_iterator(after.loaded.end()));
    }
    before.keys.clear();
    before.keysMade = false;
    m_pieces.erase(m_pieces.begin() + run + 1);
    m_runs.erase(m_runs.begin() + run);
}

// Every run is dropped with its readers: the rows not read yet are left out.
void ResultReader::joinAll()
{
    while (!m_runs.empty())
        joinAt(int(m_runs.size()) - 1);
}

// A row read into a run at its start (atEnd: at its end, the place after the run): where the run
// is counted it takes the run's first (last) unread place, else it comes before (after) the places
// that stand for the run's rows.
void ResultReader::placeRead(Run &run, qint64 place, PackedRow row, bool atEnd)
{
    std::vector<RowId> &natural = m_ds.m_order.natural();
    const RowId id = m_ds.m_store.add(std::move(row));
    if (run.counted && run.places > 0) {
        natural[std::size_t(atEnd ? place - 1 : place)] = id;
        --run.places;
    } else if (!atEnd && place == qint64(natural.size())) {
        natural.push_back(id);
    } else {
        natural.insert(natural.begin() + place, id);
        m_ds.movePlaces(place, 1);
    }
}

// Reads a packet into a run from its start: each row fills the first unread place, or, once the
// counted places are filled, is a row added meanwhile. A row that was read already into the piece
// after the run joins the two. The result is let go of at its end, and on an error (the rows read
// before it stay).
void ResultReader::readForward(int run)
{
    const std::size_t r = std::size_t(run);
    const qint64 packet = m_packetRecords > 0 ? m_packetRecords : std::numeric_limits<qint64>::max();
    RowStore &store = m_ds.m_store;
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
            const qint64 place = runBegin(run);
            if (m_pieces[r + 1].places > 0 && keysOf(run + 1).contains(keyOfData(m_scratch))) {
                // Seen from both sides: one row, as it was read from the other.
                joinAt(run, &row);
                break;
            }
            if (r == 0)
                store.addLoaded(row);
            else
                m_pieces[r].loaded.push_back(row);
            ++m_pieces[r].places;
            ++current.frontRows;
            placeRead(current, place, std::move(row), false);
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
void ResultReader::readBackward(int run)
{
    const std::size_t r = std::size_t(run);
    if (!m_runs[r].backAsked) {
        Run &current = m_runs[r];
        current.backAsked = true;
        if (!m_keyFields.empty())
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
            ++current.backRows;
            placeRead(current, place, std::move(row), true);
        }
    } catch (...) {
        joinAll();
        throw;
    }
}

// A list that can be read from its end reads its last rows first, before it is counted: two
// places stand for the rows between the ends until something asks for positions (the first is
// read from the front, the second from the end). True when the end was read.
bool ResultReader::readEndFirst()
{
    if (!m_runs.empty() && !m_runs.back().counted && m_runs.back().places == 0 && tailPlaces() == 0 &&
        !m_runs.back().backAsked && !m_keyFields.empty() && !m_ds.m_order.isSorted() &&
        !m_ds.m_fields.computingCalc()) {
        const std::size_t last = m_runs.size() - 1;
        std::vector<RowId> &natural = m_ds.m_order.natural();
        natural.insert(natural.end(), 2, RowStore::kUnread);
        m_runs.back().places = 2;
        readBackward(int(last));
        if (tailPlaces() == 0 && m_runs.size() == last + 1 && !m_runs.back().back) {
            natural.resize(natural.size() - 2); // no reverse after all
            m_runs.back().places = 0;
        }
    }
    return tailPlaces() > 0;
}

// A list of one run not counted yet is entered without counting: two places stand for the rows
// between the piece before and the row entered at, as they do between the ends before the count.
// Where the list is counted (or holds pieces entered at already) the place comes from the count of
// the rows before the key.
std::optional<qint64> ResultReader::enterAt(const QVariant &key)
{
    if (m_runs.empty() || m_keyFields.size() != 1 || !m_keepsOrder || m_ds.m_order.isSorted() ||
        m_ds.m_fields.computingCalc() || key.isNull())
        return std::nullopt;
    const bool counting = m_runs.size() > 1 || m_runs.front().counted;
    std::optional<qint64> before;
    if (counting) {
        count();
        if (m_runs.empty())
            return std::nullopt; // every row is read now
        before = m_runs.front().front->rowsBefore(key);
        if (!before)
            return std::nullopt;
    }
    std::unique_ptr<QueryResult> reader = m_runs.front().front->startingAt(key);
    if (!reader)
        return std::nullopt;
    if (!reader->next())
        return -1;
    PackedRow row = rowOf(*reader);
    const QString rowKey = keyOfData(m_scratch);
    // A row read already (the count moved meanwhile, or nothing stands between it and the row
    // before): this second reading leaves the sums.
    std::vector<RowId> &natural = m_ds.m_order.natural();
    for (int j = 0; j < int(m_pieces.size()); ++j) {
        if (m_pieces[std::size_t(j)].places == 0 || !keysOf(j).contains(rowKey))
            continue;
        m_ds.rowChanged({RowStore::kUnread, &row, nullptr});
        const qint64 begin = pieceBegin(j);
        for (qint64 place = begin; place < begin + m_pieces[std::size_t(j)].places; ++place)
            if (m_ds.keyOf(m_keyFields, natural[std::size_t(place)]) == rowKey)
                return place;
        return -1;
    }
    // The run that holds the place the count gave, or the one nearest to it (the only one).
    int run = 0;
    if (before) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (int r = 0; r < int(m_runs.size()); ++r) {
            const qint64 begin = runBegin(r);
            const qint64 end = begin + m_runs[std::size_t(r)].places;
            const qint64 distance = *before < begin  ? begin - *before
                                    : *before >= end ? *before - end + 1
                                                     : 0;
            if (distance < nearest) {
                nearest = distance;
                run = r;
            }
        }
    }
    Run &split = m_runs[std::size_t(run)];
    const qint64 begin = runBegin(run);
    Run after;
    after.counted = split.counted;
    after.front = std::move(reader);
    after.frontKey = m_ds.m_fields.layout().value(row, m_keyFields.front()->m_slot);
    after.frontRows = 1;
    after.back = std::move(split.back);
    after.backAsked = split.backAsked;
    after.backRows = split.backRows;
    split.backAsked = false;
    split.backRows = 0;
    Piece entered;
    entered.places = 1;
    entered.entryKey = after.frontKey;
    entered.loaded.push_back(row);
    qint64 place;
    if (!before) {
        after.places = split.places;
        split.places = 2;
        place = begin + 2;
        natural.insert(natural.begin() + begin, 2, RowStore::kUnread);
        natural.insert(natural.begin() + place, m_ds.m_store.add(std::move(row)));
        m_ds.movePlaces(begin, 3);
    } else if (split.places > 0) {
        place = std::clamp(*before, begin, begin + split.places - 1);
        after.places = begin + split.places - place - 1;
        split.places = place - begin;
        natural[std::size_t(place)] = m_ds.m_store.add(std::move(row));
    } else {
        place = begin;
        natural.insert(natural.begin() + place, m_ds.m_store.add(std::move(row)));
        m_ds.movePlaces(place, 1);
    }
    m_runs.insert(m_runs.begin() + run + 1, std::move(after));
    m_pieces.insert(m_pieces.begin() + run + 1, std::move(entered));
    return place;
}

std::optional<QVariant> ResultReader::firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                                    bool caseInsensitive)
{
    if (m_runs.empty() || m_keyFields.size() != 1 || !m_keepsOrder || m_ds.m_order.isSorted() ||
        m_ds.m_fields.computingCalc())
        return std::nullopt;
    return m_runs.front().front->firstKeyWhere(column, value, prefix, caseInsensitive);
}

void ResultReader::readMore()
{
    if (!m_runs.empty())
        readForward(0);
}

void ResultReader::abandon()
{
    joinAll();
}

// --- Reading the rows anew -------------------------------------------------------------------

void ResultReader::readAroundCurrent()
{
    // (The last place of a list not read from its end may have rows after it.)
    const int &pos = m_ds.m_pos; // moves with the rows read before it
    if (pos + 1 < placeCount() ? isUnread(pos + 1) : tailPlaces() == 0)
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
    // A record of a piece entered at its key is entered at it again.
    if (mark.keptOrder && keyFields.size() == 1 && !m_runs.empty()) {
        const int piece = pieceAt(pos);
        if (piece > 0 && piece + 1 < int(m_pieces.size()))
            mark.entryKey = m_ds.storedValue(rows[pos], keyFields.front()->m_slot);
    }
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
    if (keptOrder && !mark.entryKey.isNull())
        if (const std::optional<qint64> place = placeInMiddleAfterRefresh(mark))
            return int(*place);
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
        for (qint64 checked = 0; !m_runs.empty() && m_runs.back().back;) {
            for (; checked < tailPlaces(); ++checked) {
                const qint64 place = qint64(natural.size()) - 1 - checked;
                const QString key = m_ds.keyOf(keyFields, natural[place]);
                if (key == currentKey)
                    return int(place);
                if (after.contains(key))
                    nearestFollower = checked;
                else if (before.contains(key))
                    return int(nearestFollower ? qint64(natural.size()) - 1 - *nearestFollower : place);
            }
            readBackward(int(m_runs.size()) - 1);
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

// The place of a record that stood in a piece entered at its key: the list is entered at the
// record's key again. Where the record is gone, the first row read there that followed it then
// takes its place (else the row read there). nullopt when the list cannot be entered.
std::optional<qint64> ResultReader::placeInMiddleAfterRefresh(const RecordMark &mark)
{
    const std::optional<qint64> place = enterAt(mark.entryKey);
    if (!place || *place < 0)
        return std::nullopt;
    const std::vector<RowId> &rows = m_ds.m_order.rows();
    if (m_ds.keyOf(m_keyFields, rows[std::size_t(*place)]) == mark.key)
        return place;
    const QSet<QString> after(mark.followers.begin(), mark.followers.end());
    for (qint64 at = *place; at < *place + std::max(m_packetRecords, 1) && readPlace(at); ++at)
        if (after.contains(m_ds.keyOf(m_keyFields, m_ds.m_order.rows()[std::size_t(at)])))
            return at;
    return place;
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
    m_runs.clear();
    m_ds.installRows(std::move(rows));
    m_keepsOrder = result.keepsOrder();
    if (!ended) {
        Run &run = m_runs.emplace_back();
        run.front = std::move(owned);
        run.frontRows = qint64(m_ds.m_store.loaded().size());
        m_pieces.emplace_back();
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
