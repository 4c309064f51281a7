// The rows of a data set that come from a result, and the places of those not read yet.
//
// Holds the result while it has rows left (all are read at open, or a packet at a time), how its
// columns map onto the data slots, and, where the result can be read in reverse and the data set
// has key fields, the same result read from its end. The loaded order is then pieces of rows read
// and, between two pieces, runs of places not read yet: the first piece read from the front, the
// last from the end (or posted after it), and between them, in a list ordered by its key alone,
// pieces entered at a key (a locate of a whole key). The result's count (when it has one) makes
// each run the rows not read there; before it there is one run, and two places stand for its
// rows once the end was read. A run is read from its start by the result that read the piece
// before it and from its end by one that reads the rows before the piece after it, nearest first.
// Pieces join where they meet: a row read from both sides is one row, known by its key, so rows
// added or removed meanwhile elsewhere are placed or dropped there.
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
    // The rows just installed (opened, copied, their changes cancelled) are the first piece.
    void rowsInstalled(qint64 rows);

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

    bool allRead() const { return m_runs.empty(); }
    // Places counted but not read.
    qint64 unreadCount() const;
    bool isUnread(qint64 place) const { return runAt(place) >= 0; }
    // The places after those read from the front are known: counted, read from the end, or
    // entered at a key.
    bool placesKnown() const;
    // Nothing read but the rows from the front: no count, no end, no key entered at.
    bool readFromFrontOnly() const { return m_runs.size() <= 1 && unreadCount() == 0 && tailPlaces() == 0; }
    // Calls visit(place) for each place read, in order, until it returns true; that place, or -1.
    qint64 findRead(const std::function<bool(qint64)> &visit) const;
    // Enters a list ordered by its key alone at a key value: reads the first row whose key does
    // not come before it, in its place. The place of that row (-1 when there is none), or nullopt
    // when the list cannot be entered there.
    std::optional<qint64> enterAt(const QVariant &key);
    // The key of the first row of a list ordered by its key alone whose column holds value, as
    // its result finds it (see QueryResult::firstKeyWhere); nullopt where it cannot tell.
    std::optional<QVariant> firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                          bool caseInsensitive);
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
        QVariant entryKey;      // read in a piece entered at a key: its key value
    };
    RecordMark markCurrent(const std::vector<const Field *> &keyFields);
    // After the rows were read anew: where the marked record now stands (see ClientDataSet::refresh).
    int placeAfterRefresh(const std::vector<const Field *> &keyFields, const RecordMark &mark);

private:
    // Unread places between two pieces, and the results that read them.
    struct Run
    {
        qint64 places = 0;
        // Counted: a place per row of the result not read here; else its places (none, or two
        // once its end was read) only stand for them.
        bool counted = false;
        std::unique_ptr<QueryResult> front; // reads the rows after the piece before the run
        std::unique_ptr<QueryResult> back;  // reads the rows before the piece after it, nearest first
        bool backAsked = false;
        QVariant frontKey;                  // where front started (null: at the list's first row)
        qint64 frontRows = 0, backRows = 0; // rows each has read
    };
    // Rows read in one stretch of places (and rows posted among them). The first piece's rows as
    // read are the row store's loaded rows (the change log's starting point); the others keep
    // theirs until they join it.
    struct Piece
    {
        qint64 places = 0;
        std::vector<PackedRow> loaded;     // in their order, as read into the piece's end
        std::vector<PackedRow> loadedBack; // read backward into the piece's start, nearest first
        QVariant entryKey;                 // a piece in the middle: the key it was entered at
        // The keys of its rows, made when a reader first meets the piece, then kept up with the
        // rows read into it.
        QSet<QString> keys;
        bool keysMade = false;
        std::size_t keysOfLoaded = 0, keysOfLoadedBack = 0;
    };

    bool readUpTo(qint64 rows);
    void readAroundCurrent();
    void readForward(int run);
    void readBackward(int run);
    void placeRead(Run &run, qint64 place, PackedRow row, bool atEnd);
    void joinAt(int run, const PackedRow *rowReadTwice = nullptr);
    void joinAll();
    qint64 pieceBegin(int piece) const;
    qint64 runBegin(int run) const { return pieceBegin(run) + m_pieces[std::size_t(run)].places; }
    int runAt(qint64 place) const;   // -1 for a place read (or none)
    int pieceAt(qint64 place) const; // the piece holding a place read
    qint64 tailPlaces() const { return m_runs.empty() ? 0 : m_pieces.back().places; }
    const std::vector<PackedRow> &loadedOf(int piece) const;
    const QSet<QString> &keysOf(int piece);
    bool prefersReverse(int run, qint64 place) const;
    std::optional<qint64> placeInMiddleAfterRefresh(const RecordMark &mark);
    QString keyOfData(const QList<QVariant> &data) const;
    // The current row of result as the values to store (m_scratch) and packed; the sums take it.
    PackedRow rowOf(QueryResult &result);
    void bindKeyFields();
    qint64 placeCount() const;

    ClientDataSet &m_ds;
    // How the result's columns map onto the data slots.
    std::vector<int> m_columnOfSlot;
    std::vector<const Field *> m_fieldOfSlot;
    int m_packetRecords = -1;
    // Piece 0, run 0, piece 1, ... run n-1, piece n; no runs once every row is read.
    std::vector<Run> m_runs;
    std::vector<Piece> m_pieces{1};
    bool m_keepsOrder = false; // the result keeps its order from one read to the next
    QList<QVariant> m_scratch; // a row being read from a result
    std::vector<const Field *> m_keyFields;
    ReadProgress m_readProgress;
};

} // namespace platform
