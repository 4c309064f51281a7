// The rows of a data set that come from a result, and the places of those not read yet.
//
// Holds the result while it has rows left (all are read at open, or a packet at a time), how its
// columns map onto the data slots, and, where the result can be read in reverse and the data set
// has key fields, the same result read from its end. The loaded order is then: the rows read from
// the front, a gap of places not read, and the tail of rows read from the end (or posted after
// them). The result's count (when it has one) makes the gap the rows not read yet; before it, two
// places stand for them. The ends join where they meet: a row read from both is one row, known
// by its key, so rows added or removed meanwhile elsewhere are placed or dropped there.
//
// The data set asks for a place to be readable (readPlace), for the count, for every row, for the
// end first, or lets the result go; whatever is read enters the data set through its row-changed
// hook (sums) and moves its places (current and new row).
#pragma once

#include "platform/dataset/PackedRow.h"
#include "platform/dataset/RowStore.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ClientDataSet;
class Field;
class QueryResult;

class ResultReader
{
public:
    using RowId = RowStore::RowId;
    using ReadProgress = std::function<void(qint64 read, std::optional<qint64> total)>;

    explicit ResultReader(ClientDataSet &dataSet);
    ~ResultReader();

    void setPacketRecords(int rows) { m_packetRecords = rows; }
    int packetRecords() const { return m_packetRecords; }
    void setReadProgress(ReadProgress progress) { m_readProgress = std::move(progress); }

    // Binds the fields to the result's columns (an open data set keeps its fields and finds their
    // columns by name) and reads every row, or the first packet (every row when ordered by a
    // field); the rows are replaced only once those were read. A result with rows left is kept.
    void load(std::unique_ptr<QueryResult> result);
    // Lets go of the result and forgets the places (the data set drops its rows).
    void close();
    void clearPlaces();

    // Reads until the place is read (from the nearer end where the list is counted) or the result
    // ends; true when the place holds a row. While calculated fields are computed nothing is read.
    bool readPlace(qint64 place) { return readUpTo(place + 1); }
    void readAll() { readUpTo(std::numeric_limits<qint64>::max()); }
    // Turns the rows not read yet into counted places where the result can count them (else
    // reads them all where places between the ends are still open).
    void count();
    // The count, or where there is none, every row: the places are then the rows there are.
    void readCount();
    // Reads the last rows first where the list can (see ClientDataSet::last); true when the end
    // was read.
    bool readEndFirst();
    // The next packet from the front, or from the end when only that is left.
    void readMore();
    // Lets go of the result without reading the rest (see ClientDataSet::abandonResult).
    void abandon();

    bool allRead() const { return !m_result && !m_reverse; }
    // Places counted but not read.
    qint64 unreadCount() const { return m_gap; }
    // The places after those read from the front are known: counted, or read from the end.
    bool placesKnown() const { return m_gap > 0 || m_tail > 0; }
    // The first place of the rows read from the end (the number of places when there are none).
    qint64 tailBegin() const;
    // The place, or the last place where the place is beyond the rows read from the end.
    qint64 withinEnd(qint64 place) const;
    // A row posted at a place, or deleted from one, in the loaded order: the tail follows.
    void placeAdded(qint64 place);
    void placeRemoved(qint64 place);

    // The key fields that tell the rows of the two ends apart (none: read from the front only).
    const std::vector<const Field *> &keyFields() const { return m_keyFields; }
    // Where the current record stood before the rows are read anew: its key and those of the rows
    // read after and before it, nearest first. In a list that keeps its order the rows next to it
    // are read first (a packet at most on each side), so that the search in the new rows can
    // stop at them.
    struct RecordMark
    {
        QString key; // null: no current record
        QStringList followers, preceders;
        bool nearEnd = false;   // read from the end
        bool keptOrder = false; // the list keeps its order, and the keys are its own
    };
    RecordMark markCurrent(const std::vector<const Field *> &keyFields);
    // After the rows were read anew: where the marked record now stands (see ClientDataSet::refresh).
    int placeAfterRefresh(const std::vector<const Field *> &keyFields, const RecordMark &mark);

private:
    bool readUpTo(qint64 rows);
    bool isUnread(qint64 place) const;
    void readAroundCurrent();
    void readForward();
    void readBackward();
    void joinEnds();
    void joinEndsAt(const PackedRow &rowReadTwice);
    bool fillsGap() const;
    qint64 gapBegin() const;
    bool prefersReverse(qint64 place) const;
    QString keyOfData(const QList<QVariant> &data) const;
    // The current row of result as the values to store (m_scratch) and packed; the sums take it.
    PackedRow rowOf(QueryResult &result);
    void bindKeyFields();
    qint64 placeCount() const;

    ClientDataSet &m_ds;
    // The result still holding rows not read, and how its columns map onto the data slots.
    std::unique_ptr<QueryResult> m_result;
    std::vector<int> m_columnOfSlot;
    std::vector<const Field *> m_fieldOfSlot;
    int m_packetRecords = -1;
    // The same result read from its end; the places: [0, gapBegin) read from the front, then
    // m_gap places not read, then m_tail rows read from the end (or added after them).
    std::unique_ptr<QueryResult> m_reverse;
    qint64 m_gap = 0;
    qint64 m_tail = 0;
    bool m_counted = false;
    bool m_reverseAsked = false;
    bool m_keepsOrder = false; // the result keeps its order from one read to the next
    std::vector<PackedRow> m_loadedTail;  // read from the end, last first
    QList<QVariant> m_scratch;            // a row being read from a result
    QSet<QString> m_headKeys, m_tailKeys; // keys of each end while both are read
    std::size_t m_headKeysLoaded = 0;     // loaded rows whose keys are in m_headKeys
    std::vector<const Field *> m_keyFields;
    ReadProgress m_readProgress;
};

} // namespace platform
