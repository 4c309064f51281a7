// The in-memory data set: rows opened from a query result (or copied from another data set),
// a current row, navigation, editing one row at a time with Before/After events, field rules,
// sums kept as rows change, a change log that can be cancelled, ordering by a field, and
// notifications to data sources (and through them to controls and item models).
//
// Rows are read from the result all at open, or in packets (setPacketRecords): then the data set
// keeps the result and reads the next packet whenever a row beyond those read is needed. When the
// result can count its rows (QueryResult::rowCount), the rows not read yet hold their places:
// recordCount and the positions of the rows are known without reading them, and when it can also
// be read in reverse and the data set has key fields, the rows near the end are read from the end
// (last, a prior from there, a place nearer the end), a packet at a time. A list ordered by its key
// alone (QueryResult::keepsOrder) whose result can also be entered at a key (rowsBefore,
// startingAt, endingBefore) is entered there by a locate of a whole key that is not among the rows
// read: the row is read in its place, the rows after it are read on from there and the rows before
// it from there back, nearest first. The pieces read join where they meet: a row read from both
// sides is one row, known by its key, so rows another workstation added or removed meanwhile are
// placed or dropped there (a row added just behind the first row of a piece, while that first row
// is removed, is placed before the piece). Whatever needs every row still reads the rest (an order
// by a field, a sum's value, copying, another locate until it finds the row, and cancelUpdates
// while rows in the middle are unread). Seen from outside it holds every row of the result; only
// fetchedRecordCount() and allRowsFetched() tell.
//
// Editing works on a copy of the current row (or on a new row): fields read and write that copy,
// Post stores it, Cancel drops it. A handler that throws (Abort or any error) stops the operation
// it belongs to and leaves the data set as it was before that operation.
#pragma once

#include "platform/dataset/DataSetState.h"
#include "platform/dataset/FieldSet.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/HandlerList.h"
#include "platform/dataset/ResultReader.h"
#include "platform/dataset/RowOrder.h"
#include "platform/dataset/RowStore.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Aggregate;
class DataSource;
class Field;
struct QueryColumn;
class QueryResult;

class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    using Event = std::function<void(ClientDataSet &)>;
    using Provider = std::function<std::unique_ptr<QueryResult>()>;

    enum LocateOption {
        CaseInsensitive = 0x1,
        PartialKey = 0x2, // text fields: the row's text starts with the key
    };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit ClientDataSet(const QString &name = {}, QObject *parent = nullptr);
    ~ClientDataSet() override;

    QString name() const { return objectName(); }

    // --- Fields -------------------------------------------------------------------------------
    // Persistent fields, defined while the data set is closed. When any persistent data field
    // exists, the data set has exactly the persistent fields, in their order, and each data field
    // takes the result column of its name (compared without regard to case); a missing column
    // fails the open with "Field 'X' not found". Without persistent data fields, one field is
    // made per column, in column order (keeping label, format and handler of a same-named field
    // of the previous open), followed by the persistent calculated fields.
    Field *addField(const QString &name, FieldType type, int size = 0)
    {
        return m_fields.add(name, type, size, false);
    }
    // A calculated field: not stored, set by the OnCalcFields handler for each row.
    Field *addCalculatedField(const QString &name, FieldType type, int size = 0)
    {
        return m_fields.add(name, type, size, true);
    }
    int fieldCount() const { return m_fields.count(); }
    Field *field(int index) const { return m_fields.at(index); }
    QList<Field *> fields() const { return m_fields.list(); }
    // nullptr when there is none
    Field *findField(const QString &name) const { return m_fields.find(name); }
    // throws DataSetError "Field 'X' not found"
    Field *fieldByName(const QString &name) const { return m_fields.byName(name); }

    // --- Sums ---------------------------------------------------------------------------------
    // expression is "sum(FIELD)" over a Float or Integer data field. Kept while the data set is
    // open; may be added at any time.
    Aggregate *addAggregate(const QString &name, const QString &expression)
    {
        return m_fields.addAggregate(name, expression);
    }
    Aggregate *findAggregate(const QString &name) const { return m_fields.findAggregate(name); }
    // throws DataSetError
    Aggregate *aggregateByName(const QString &name) const { return m_fields.aggregateByName(name); }

    // --- Opening and closing ------------------------------------------------------------------
    // Reads the rows of the result (all, or the first packet). BeforeOpen runs first; then AfterOpen and,
    // when there is a row, AfterScroll. On an error while reading, the data set stays closed. Opening an open
    // data set is an error: close it first.
    void open(std::unique_ptr<QueryResult> result);
    // Where open() and refresh() get their result (the statement of the data layer).
    void setProvider(Provider provider) { m_provider = std::move(provider); }
    void open();
    // Reads the provider's result again in place of the rows (posting or cancelling an edit
    // first). BeforeRefresh runs first, AfterRefresh last; the change log starts again from the
    // new rows; no open events run.
    // With key fields (setKeyFieldNames) the current record stays current by its key, wherever it
    // now stands. When it is gone, the first row that followed it before the refresh (in the order
    // then in use) and is still there becomes current, else the nearest of the rows before it that
    // is still there, else the first row. A record read from the end of the list is looked for
    // from the end again; one of a piece entered at its key is entered at it again. Where the
    // result keeps its order (QueryResult::keepsOrder), the rows next to the record are read
    // before the refresh (a packet at most on each side) and the search stops at the first of them
    // it meets; elsewhere, finding a record that is gone reads
    // every row. When the current record is then another one than before (or there is none, or
    // there was none), AfterScroll runs, after the controls were told (BeforeScroll does not: the
    // old row is gone by then). Without key fields the row number is kept as far as the new rows
    // allow, and no scroll event runs.
    void refresh();
    // The data fields that identify a record, separated by ';' (empty: none). Checked by refresh.
    void setKeyFieldNames(const QString &names) { m_keyFieldNames = names; }
    QString keyFieldNames() const { return m_keyFieldNames; }
    // BeforeClose, then the rows and any pending edit are dropped, then AfterClose.
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // --- Reading in packets -------------------------------------------------------------------
    // Rows read from the result at a time: -1 (the default, and any value below 1) reads every
    // row at open; n reads n rows at open and the next n whenever a row past them is wanted.
    // Takes effect at the next open or refresh. The result, and the cursor under it, is kept
    // until its last row was read or the data set closes.
    void setPacketRecords(int rows) { m_packets.setPacketRecords(rows); }
    int packetRecords() const { return m_packets.packetRecords(); }
    // Stored rows read so far, without reading more.
    int fetchedRecordCount() const { return int(placeCount() - m_packets.unreadCount()); }
    bool allRowsFetched() const { return m_packets.allRead(); }
    // Reads the next packet from the front (from the end when only that is left; nothing when
    // all rows are read).
    void fetchMore() { m_packets.readMore(); }
    void fetchAll() { m_packets.readAll(); }
    // Told after each packet of a read of every row (an order by a field, a sum, copying,
    // cancelUpdates, a count the result cannot give): the rows read so far and the number of rows
    // when the list is counted. It may throw (Abort) to stop the read: the rows read stay, the
    // result is kept, and the operation that needed every row is abandoned as if not started.
    using ReadProgress = std::function<void(qint64 read, std::optional<qint64> total)>;
    void setReadProgress(ReadProgress progress) { m_packets.setReadProgress(std::move(progress)); }
    // Lets go of the result without reading the rest: the rows not read yet are left out as if
    // the result had ended there. For an owner about to destroy what the result reads from.
    void abandonResult() { m_packets.abandon(); }

    // Replaces the whole content with the stored rows of source, in its current order: closes
    // this data set if open and opens it with the source's data fields (name, type, width,
    // label, format) unless it has persistent ones. The copy starts with an empty change log.
    void copyFrom(const ClientDataSet &source);

    // --- Navigation ---------------------------------------------------------------------------
    // Each first posts or cancels a pending edit (see checkBrowseMode). BeforeScroll and
    // AfterScroll run when the current row changes.
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance); // returns the number of rows actually moved
    // Bof: after first(), or a move that tried to go before the first row. Eof: after last(), or
    // a move that tried to go past the last row. Both are true on an empty data set.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // 1-based position of the current row in the current order (of the new row while
    // inserting); 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    // Stored rows (the result's count where it has one, else reading every row of the result
    // first); a row being inserted counts once posted.
    int recordCount() const;
    bool isEmpty() const { return !hasRows() && m_state != DataSetState::Insert; }
    // Moves to the first row, in the current order, whose field equals value (text fields compare
    // texts, with the options); returns false and stays when there is none. A whole key (the one
    // key field, no options) is looked for among the rows read, then where the list can be
    // entered at it (see above). In a read-only list that can be entered, other searches ask the
    // result for the first row that matches (QueryResult::firstKeyWhere) and enter the list at its
    // key; elsewhere they read the rows in order as far as they go.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});

    // --- Editing ------------------------------------------------------------------------------
    // BeforeEdit, Edit state, AfterEdit. Nothing when already editing; inserts on an empty data set.
    void edit();
    // A new row before the current one (insert) or after the last (append): BeforeInsert,
    // BeforeScroll, Insert state, OnNewRecord, AfterInsert, AfterScroll. What OnNewRecord assigns
    // does not count as a modification. An exception in OnNewRecord abandons the new row.
    void insert();
    void append();
    // Asks the controls to write what they hold (updateRecord), BeforePost, stores the row,
    // Browse state, AfterPost. With an order by a field, the row moves to its place.
    void post();
    // BeforeCancel, drops the pending edit or new row, AfterCancel. Nothing when not editing.
    void cancel();
    // BeforeDelete, BeforeScroll, removes the current row (a new row is cancelled instead),
    // AfterDelete, AfterScroll. The next row becomes current, or the last one.
    void deleteRecord();
    // True once a field was assigned in this edit (not counting OnNewRecord).
    bool isModified() const { return m_modified; }
    // When editing: updateRecord, then post when modified, cancel otherwise.
    void checkBrowseMode();
    // Tells the controls to write the values they hold into the fields.
    void updateRecord();
    // A read-only data set refuses edit, insert and delete.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const { return isActive() && !m_readOnly; }

    // Restores the rows as they were loaded (opened, copied or refreshed), cancelling a pending
    // edit first; the current row number is kept as far as the rows allow.
    void cancelUpdates();

    // --- Order --------------------------------------------------------------------------------
    // Orders the rows by one data field, ascending and stable (rows with equal values keep their
    // loaded order); empty restores the loaded order. Text is ordered by its Big5 bytes, nulls
    // first. The current row stays current. The order stays across close and open.
    void setIndexFieldNames(const QString &fieldName) { m_order.setFieldNames(fieldName); }
    QString indexFieldNames() const { return m_order.fieldNames(); }
    // Named orders: defining one changes nothing until it is chosen by name.
    void addIndex(const QString &name, const QString &fieldName) { m_order.addIndex(name, fieldName); }
    void clearIndexes() { m_order.clearIndexes(); }
    // empty restores the loaded order
    void setIndexName(const QString &name) { m_order.setIndexName(name); }
    QString indexName() const { return m_order.indexName(); }

    // --- Controls -----------------------------------------------------------------------------
    // While disabled (calls nest), data sources and their controls receive no notification.
    // Enabling the last time tells them the state if it changed and that all data changed.
    void disableControls() { ++m_disableCount; }
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Events -------------------------------------------------------------------------------
    // Each event composes handlers (see HandlerList): rules bind theirs and keep the Binding,
    // e.g. lines.beforePost().bind(HandlerStage::Checks, ...). A setter sets the data set's own
    // handler of the event (one per event, bound at HandlerStage::Rules; setting it again
    // replaces only that one), for a data set with a single user.
    Handlers<ClientDataSet &> &beforeOpen() { return m_beforeOpen; }
    Handlers<ClientDataSet &> &afterOpen() { return m_afterOpen; }
    Handlers<ClientDataSet &> &beforeClose() { return m_beforeClose; }
    Handlers<ClientDataSet &> &afterClose() { return m_afterClose; }
    Handlers<ClientDataSet &> &beforeScroll() { return m_beforeScroll; }
    Handlers<ClientDataSet &> &afterScroll() { return m_afterScroll; }
    Handlers<ClientDataSet &> &beforeInsert() { return m_beforeInsert; }
    Handlers<ClientDataSet &> &afterInsert() { return m_afterInsert; }
    Handlers<ClientDataSet &> &beforeEdit() { return m_beforeEdit; }
    Handlers<ClientDataSet &> &afterEdit() { return m_afterEdit; }
    Handlers<ClientDataSet &> &beforePost() { return m_beforePost; }
    Handlers<ClientDataSet &> &afterPost() { return m_afterPost; }
    Handlers<ClientDataSet &> &beforeCancel() { return m_beforeCancel; }
    Handlers<ClientDataSet &> &afterCancel() { return m_afterCancel; }
    Handlers<ClientDataSet &> &beforeDelete() { return m_beforeDelete; }
    Handlers<ClientDataSet &> &afterDelete() { return m_afterDelete; }
    Handlers<ClientDataSet &> &onNewRecord() { return m_onNewRecord; }
    Handlers<ClientDataSet &> &beforeRefresh() { return m_beforeRefresh; }
    Handlers<ClientDataSet &> &afterRefresh() { return m_afterRefresh; }
    // Sets the calculated fields of one row. While it runs, fields read that row, recNo() is that
    // row's position, and only calculated fields may be assigned. It runs when a calculated value
    // is read and the row, its position or its order changed since the last run (binding or
    // unbinding a handler counts as a change). While it runs no further rows are read from the
    // result: a count it asks for is of the rows read.
    Handlers<ClientDataSet &> &onCalcFields() { return m_onCalcFields; }
    void setBeforeOpen(Event e) { m_beforeOpen.set(std::move(e)); }
    void setAfterOpen(Event e) { m_afterOpen.set(std::move(e)); }
    void setBeforeClose(Event e) { m_beforeClose.set(std::move(e)); }
    void setAfterClose(Event e) { m_afterClose.set(std::move(e)); }
    void setBeforeScroll(Event e) { m_beforeScroll.set(std::move(e)); }
    void setAfterScroll(Event e) { m_afterScroll.set(std::move(e)); }
    void setBeforeInsert(Event e) { m_beforeInsert.set(std::move(e)); }
    void setAfterInsert(Event e) { m_afterInsert.set(std::move(e)); }
    void setBeforeEdit(Event e) { m_beforeEdit.set(std::move(e)); }
    void setAfterEdit(Event e) { m_afterEdit.set(std::move(e)); }
    void setBeforePost(Event e) { m_beforePost.set(std::move(e)); }
    void setAfterPost(Event e) { m_afterPost.set(std::move(e)); }
    void setBeforeCancel(Event e) { m_beforeCancel.set(std::move(e)); }
    void setAfterCancel(Event e) { m_afterCancel.set(std::move(e)); }
    void setBeforeDelete(Event e) { m_beforeDelete.set(std::move(e)); }
    void setAfterDelete(Event e) { m_afterDelete.set(std::move(e)); }
    void setOnNewRecord(Event e) { m_onNewRecord.set(std::move(e)); }
    void setBeforeRefresh(Event e) { m_beforeRefresh.set(std::move(e)); }
    void setAfterRefresh(Event e) { m_afterRefresh.set(std::move(e)); }
    void setOnCalcFields(Event e) { m_onCalcFields.set(std::move(e)); }

    // --- Views --------------------------------------------------------------------------------
    // Rows as a grid shows them: the stored rows in the current order with, while inserting, the
    // new row at its place. Row numbers are 0-based. viewRowCount counts every row of the result
    // (see recordCount); fetchedViewRowCount the rows whose places are known so far (those read,
    // and the counted places between the two ends, which viewValue reads when asked for).
    int viewRowCount() const;
    int fetchedViewRowCount() const;
    int viewCurrentRow() const; // -1 when there is no row
    QVariant viewValue(int row, const Field *field) const;
    // Makes a view row current: posts or cancels a pending edit of another row first.
    void setViewCurrentRow(int row);

private:
    // The core holds the state, the current row, navigation, editing, events and notifications,
    // and the row-changed hook. Each concern's state lives in its part: the fields, sums and
    // calculated values (FieldSet), the stored rows (RowStore), the orders (RowOrder), and the
    // reading from a result (ResultReader). The parts reach the core where they must call its
    // hooks.
    friend class Field;
    friend class Aggregate;
    friend class DataSource;
    friend class FieldSet;
    friend class RowOrder;
    friend class ResultReader;

    using RowId = RowStore::RowId;
    struct Pending
    {
        const Field *field;
        QVariant value;
    };

    // reading and writing values
    QVariant currentValue(const Field *field) const;
    // The current row's value, without an assignment still being validated.
    QVariant storedValue(const Field *field) const;
    QVariant storedValue(RowId id, int slot) const { return m_fields.layout().value(m_store.data(id), slot); }
    int storedPositionOfView(int viewRow) const; // -1 for the new row
    // Reads the stored row shown at a view row; false when there is none.
    bool viewRowReadable(int viewRow) const;
    void assign(Field *field, const QVariant &value);

    // rows and places
    int placeCount() const { return int(m_order.rows().size()); }
    // The view's row count and current row with the places as they stand (not counted first).
    int placeViewCount() const;
    int currentViewRow() const { return m_state == DataSetState::Insert ? m_insertPos : m_pos; }
    bool hasRows() const { return m_packets.readPlace(0); }
    void installRows(std::vector<PackedRow> rows);
    void dropRows();
    // Places before `at` keep their numbers; the current row and a new row beyond it move by `by`.
    void movePlaces(qint64 at, qint64 by);
    // A stored row that comes (before is none), changes, or goes (after is none); kUnread for a
    // row being read from the result, or read there a second time.
    struct RowChange
    {
        RowId id;
        const PackedRow *before;
        const PackedRow *after;
    };
    std::optional<int> rowChanged(const RowChange &change);
    void allRowsChanged();
    void placesMoved();
    void storeEdit();
    void storeInsert();

    // state and events
    void checkActive() const;
    void checkCanModify() const;
    void beginInsert(bool append);
    void finishOpen();
    // The key fields' values of a row as one text (for comparing records across a refresh).
    QString keyOf(const std::vector<const Field *> &keyFields, RowId id) const;
    void moveTo(int position, bool bof, bool eof);
    void setState(DataSetState state);
    void endEditSession();
    void call(const HandlerList<ClientDataSet &> &event) { event.run(*this); }

    // notifications
    void notifyState();
    void notifyRecordChanged(Field *field);
    void notifyDataSetChanged();
    void notifyScrolled();
    void notifyFieldDisplayChanged(Field *field);
    void tellSources(const std::function<void(DataSource &)> &tell);
    void addSource(DataSource *source);
    void removeSource(DataSource *source);

    FieldSet m_fields{*this};
    RowStore m_store;
    RowOrder m_order{*this};
    // Reading in what the result already holds changes nothing seen from outside: const
    // members read rows too.
    mutable ResultReader m_packets{*this};

    DataSetState m_state = DataSetState::Inactive;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;
    QList<QVariant> m_buffer; // the row being edited or inserted
    int m_insertPos = -1;     // view row of the new row
    quint64 m_editSession = 0;
    bool m_modified = false;
    bool m_readOnly = false;
    std::vector<Pending> m_pending; // values being validated, innermost last

    int m_disableCount = 0;
    quint64 m_layoutVersion = 0; // changes at every open, close and copy
    QList<DataSource *> m_sources;
    Provider m_provider;
    QString m_keyFieldNames;

    using Events = HandlerList<ClientDataSet &>;
    Events m_beforeOpen, m_afterOpen, m_beforeClose, m_afterClose, m_beforeScroll, m_afterScroll;
    Events m_beforeInsert, m_afterInsert, m_beforeEdit, m_afterEdit, m_beforePost, m_afterPost;
    Events m_beforeCancel, m_afterCancel, m_beforeDelete, m_afterDelete, m_onNewRecord, m_onCalcFields;
    Events m_beforeRefresh, m_afterRefresh;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataSet::LocateOptions)

} // namespace platform
