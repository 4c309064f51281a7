// The fields of a data set and what hangs on them: the data fields' slots and the row layout
// they make, the binding of fields to a result's columns, the sums over number fields (bound to
// their fields while open, kept as rows come, change and go, rebuilt from the rows), and the
// calculated fields' values: computed by the OnCalcFields handlers when read, cached per row
// until the epoch moves on (any row's place, or the handlers, changed).
#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/dataset/RowLayout.h"
#include "platform/dataset/RowStore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class Aggregate;
class ClientDataSet;
class Field;
class PackedRow;
struct QueryColumn;

class FieldSet
{
public:
    using RowId = RowStore::RowId;

    explicit FieldSet(ClientDataSet &dataSet);
    ~FieldSet();

    // --- Fields (see ClientDataSet::addField) ---
    Field *add(const QString &name, FieldType type, int size, bool calculated);
    int count() const { return int(m_fields.size()); }
    Field *at(int index) const;
    QList<Field *> list() const;
    const std::vector<std::unique_ptr<Field>> &all() const { return m_fields; }
    Field *find(const QString &name) const;
    Field *byName(const QString &name) const;

    const RowLayout &layout() const { return m_layout; }
    int dataSlots() const { return m_dataSlots; }
    int calcSlots() const { return m_calcSlots; }
    // The data field of each data slot.
    std::vector<const Field *> fieldOfSlot() const;

    // Makes the data fields match the columns (persistent fields stay, else one field per column,
    // see ClientDataSet::addField); returns the column each data slot reads. templates, when
    // given, are the fields of a copied data set, one per column.
    std::vector<int> bindColumns(const QList<QueryColumn> &columns,
                                 const QList<const Field *> &templates = {});
    // The data fields as the columns of a copy, and the fields themselves (templates).
    QList<QueryColumn> dataColumns(QList<const Field *> &templates) const;
    // Binds the fields to a copied data set's columns (see bindColumns) and brings its rows, in
    // the source's layout, into the layout here.
    void bindCopy(const QList<QueryColumn> &columns, const QList<const Field *> &templates,
                  const RowLayout &sourceLayout, std::vector<PackedRow> &rows);
    // The column each data slot reads, for fields already bound (an open data set).
    std::vector<int> findColumns(const QList<QueryColumn> &columns) const;

    // --- Sums ---
    Aggregate *addAggregate(const QString &name, const QString &expression);
    Aggregate *findAggregate(const QString &name) const;
    Aggregate *aggregateByName(const QString &name) const;
    void bindAggregates();
    // Closed: the sums are empty and bound to no field.
    void unbindAggregates();
    // Each sum from the stored rows (those read) again.
    void rebuildAggregates();
    void rebuildAggregate(Aggregate &aggregate) const;
    // A row that leaves the sums (before) and one that enters them (after); either may be none.
    void sumsChange(const PackedRow *before, const PackedRow *after);

    // --- Calculated values ---
    // Every row's calculated values are computed again when next read.
    void staleCalc() { ++m_calcEpoch; }
    // The values of a stored row at a view row, and those of the row being edited.
    const QList<QVariant> &calcValues(int viewRow, RowId id) const;
    const QList<QVariant> &bufferCalcValues(int viewRow, const QList<QVariant> &buffer) const;
    void staleBufferCalc() { m_bufferCalcValid = false; }
    void dropBufferCalc();
    // While the handlers run: the row they see, and the assignments they make.
    bool computingCalc() const { return m_calcContext != nullptr; }
    int calcViewRow() const;
    QVariant calcContextValue(const Field *field) const;
    void assignCalc(Field *field, const QVariant &value);

private:
    static int columnOf(const QList<QueryColumn> &columns, const QString &name);
    // The row whose calculated fields are being set: a stored row, or the edit buffer.
    struct CalcContext
    {
        int viewRow;
        const PackedRow *row;
        const QList<QVariant> *buffer;
        QList<QVariant> *calc;
    };

    bool hasPersistentDataFields() const;
    void renumber();
    void computeCalc(int viewRow, const PackedRow *row, const QList<QVariant> *buffer,
                     QList<QVariant> &calc) const;

    ClientDataSet &m_ds;
    std::vector<std::unique_ptr<Field>> m_fields;
    RowLayout m_layout; // of the data slots
    int m_dataSlots = 0;
    int m_calcSlots = 0;
    std::vector<std::unique_ptr<Aggregate>> m_aggregates;
    mutable QList<QVariant> m_bufferCalc;
    mutable bool m_bufferCalcValid = false;
    mutable CalcContext *m_calcContext = nullptr;
    mutable quint64 m_calcEpoch = 1;
};

} // namespace platform
