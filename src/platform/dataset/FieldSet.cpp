// The fields of a data set: defining them and binding them to columns, sums, calculated values.
#include "platform/dataset/FieldSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryColumn.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform {

using dataset_text::quoted;

// Keeps a data set's fields and sums, and decides where each field's value sits in a row.
// renumber() gives stored and calculated fields separate slot numbers and builds the packed row
// layout from the stored ones; the bind methods then say which result column fills which slot.
// Sums must be bound to their fields before they are built from the rows, and afterwards follow
// single row changes through sumsChange(). Calculated values are computed when asked for, by
// running the data set's handlers while m_calcContext points at the row in question.
FieldSet::FieldSet(ClientDataSet &dataSet) : m_ds(dataSet) {}

// Defined here, where Field and Aggregate are complete types, as deleting them through unique_ptr
// requires.
FieldSet::~FieldSet() = default;

// --- Fields ----------------------------------------------------------------------------------

Field *FieldSet::add(const QString &name, FieldType type, int size, bool calculated)
{
    // A new field changes the slots and the layout by which rows are packed, so none may be added
    // while the data set is active.
    if (m_ds.isActive())
        throw DataSetError(QStringLiteral("Fields of data set %1 can be defined only while it is closed")
                               .arg(quoted(m_ds.objectName())));
    if (name.isEmpty())
        throw DataSetError(QStringLiteral("A field needs a name"));
    // find() ignores case, so "qty" clashes with "QTY".
    if (find(name))
        throw DataSetError(QStringLiteral("Data set %1 already has a field %2")
                               .arg(quoted(m_ds.objectName()), quoted(name)));
    // Field's constructor is private and open to this class as a friend, which std::make_unique is
    // not. The last argument marks the field persistent, which makes bindColumns() look for its
    // column by name.
    m_fields.push_back(std::unique_ptr<Field>(new Field(&m_ds, name, type, size, calculated, true)));
    renumber();
    return m_fields.back().get();
}

Field *FieldSet::at(int index) const
{
    if (index < 0 || index >= count())
        throw DataSetError(
            QStringLiteral("Data set %1 has no field number %2").arg(quoted(m_ds.objectName())).arg(index));
    return m_fields[index].get();
}

QList<Field *> FieldSet::list() const
{
    QList<Field *> out;
    out.reserve(count());
    for (const auto &f : m_fields)
        out.append(f.get());
    return out;
}

Field *FieldSet::find(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *FieldSet::byName(const QString &name) const
{
    if (Field *f = find(name))
        return f;
    throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(name)));
}

std::vector<const Field *> FieldSet::fieldOfSlot() const
{
    // The reverse of m_slot. renumber() must have run since the fields last changed; it numbers
    // the stored fields without gaps, so no entry stays null.
    std::vector<const Field *> fields(m_dataSlots);
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            fields[f->m_slot] = f.get();
    return fields;
}

bool FieldSet::hasPersistentDataFields() const
{
    // Calculated fields do not count: a data set that defines only those still gets its stored
    // fields from the result's columns.
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto &f) { return f->m_persistent && !f->isCalculated(); });
}

void FieldSet::renumber()
{
    m_dataSlots = 0;
    m_calcSlots = 0;
    std::vector<FieldType> types;
    for (int i = 0; i < count(); ++i) {
        Field *f = m_fields[i].get();
        f->m_index = i;
        // Two separate counts: for stored A, calculated B and stored C the indexes are 0, 1, 2 and
        // the slots 0, 0, 1. A slot therefore means nothing without knowing which kind the field
        // is.
        f->m_slot = f->isCalculated() ? m_calcSlots++ : m_dataSlots++;
        if (!f->isCalculated())
            types.push_back(f->dataType());
    }
    // The types were gathered in slot order, so position s in the layout is stored slot s.
    m_layout = RowLayout(types);
}

// The column of a name, -1 when there is none. Names compare without regard to case; the engine's
// names are those of the fields as a rule, so an exact match is looked for first (every open of a
// list matches every field).
int FieldSet::columnOf(const QList<QueryColumn> &columns, const QString &name)
{
    // Where two columns differ only in case, this pass finds the one meant; of several equal names
    // the first wins.
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].name == name)
            return c;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Returns the result column for each stored slot. Persistent fields stay as defined and need a
// column each, while extra columns are ignored; without them the stored fields are made anew from
// the columns.
std::vector<int> FieldSet::bindColumns(const QList<QueryColumn> &columns,
                                       const QList<const Field *> &templates)
{
    auto columnNamed = [&](const QString &name) { return columnOf(columns, name); };

    if (hasPersistentDataFields()) {
        for (const auto &f : m_fields)
            if (!f->isCalculated() && columnNamed(f->fieldName()) < 0)
                throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(f->fieldName())));
    } else {
        // One field per column; a field of the same name and type from the last open is kept,
        // with its label, format and rule.
        std::vector<std::unique_ptr<Field>> old;
        std::vector<std::unique_ptr<Field>> calculated;
        for (auto &f : m_fields)
            (f->isCalculated() ? calculated : old).push_back(std::move(f));
        // The loop above left only emptied pointers behind.
        m_fields.clear();
        for (int c = 0; c < columns.size(); ++c) {
            QString name = columns[c].name;
            // Repeated names get a number appended to the column's own name: three columns A
            // become A, A_1 and A_2.
            for (int n = 1; std::any_of(
                     m_fields.begin(), m_fields.end(),
                     [&](const auto &f) { return f->fieldName().compare(name, Qt::CaseInsensitive) == 0; });
                 ++n)
                name = columns[c].name + QLatin1Char('_') + QString::number(n);
            // Entries already reused are null, hence the test of f. A reused field keeps its
            // address; the others are destroyed at the end of this block, and pointers to them
            // with them.
            auto reused = std::find_if(old.begin(), old.end(), [&](const auto &f) {
                return f && f->fieldName() == name && f->dataType() == columns[c].type;
            });
            if (reused != old.end()) {
                (*reused)->m_size = columns[c].type == FieldType::String ? std::max(columns[c].width, 0) : 0;
                m_fields.push_back(std::move(*reused));
            } else {
                m_fields.push_back(std::unique_ptr<Field>(
                    new Field(&m_ds, name, columns[c].type, columns[c].width, false, false)));
            }
            // templates[c] describes columns[c], and there may be fewer of them than columns. The
            // members are set directly, so no display change is announced. Validation rules are
            // not copied.
            if (c < templates.size()) {
                Field *f = m_fields.back().get();
                f->m_label = templates[c]->m_label;
                f->m_displayFormat = templates[c]->m_displayFormat;
                f->m_readOnly = templates[c]->m_readOnly;
            }
        }
        // Calculated fields go last, which keeps a stored field's index equal to its column
        // number.
        for (auto &f : calculated)
            m_fields.push_back(std::move(f));
    }
    // Must come before the mapping below, which reads the new slots and indexes.
    renumber();

    std::vector<int> columnOfSlot(m_dataSlots, -1);
    // Fields made from columns are mapped by position, as a name with a number appended would not
    // be found among the columns.
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            columnOfSlot[f->m_slot] = hasPersistentDataFields() ? columnNamed(f->fieldName()) : f->m_index;
    return columnOfSlot;
}

std::vector<int> FieldSet::findColumns(const QList<QueryColumn> &columns) const
{
    // Unlike bindColumns(), this leaves the fields untouched and looks up every stored field by
    // name; it throws at the first one without a column, so the result holds no -1.
    std::vector<int> columnOfSlot(m_dataSlots, -1);
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            continue;
        const int column = columnOf(columns, f->fieldName());
        if (column < 0)
            throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(f->fieldName())));
        columnOfSlot[f->m_slot] = column;
    }
    return columnOfSlot;
}

QList<QueryColumn> FieldSet::dataColumns(QList<const Field *> &templates) const
{
    QList<QueryColumn> columns;
    for (const auto &f : m_fields) {
        if (f->isCalculated())
            continue;
        // Columns and templates grow in step, so templates must come in empty for their positions
        // to agree. They point at this set's own fields and must not outlive them.
        columns.append(QueryColumn{f->fieldName(), f->dataType(), f->size()});
        templates.append(f.get());
    }
    return columns;
}

// The source's data slots are its data fields in order, the columns here: its rows are these
// columns' values as they are, and stay as they are where the layouts agree.
void FieldSet::bindCopy(const QList<QueryColumn> &columns, const QList<const Field *> &templates,
                        const RowLayout &sourceLayout, std::vector<PackedRow> &rows)
{
    const std::vector<int> columnOfSlot = bindColumns(columns, templates);
    const std::vector<const Field *> fields = fieldOfSlot();
    // The rows can stay only if each slot takes the column of the same number and type. Fields B,
    // A over columns A, B give the mapping 1, 0, so every row is repacked.
    bool identical = int(columns.size()) == m_dataSlots;
    for (int s = 0; identical && s < m_dataSlots; ++s)
        identical = columnOfSlot[s] == s && fields[s]->dataType() == columns[s].type;
    if (identical && sourceLayout == m_layout)
        return;
    QList<QVariant> mapped(m_dataSlots);
    for (auto &row : rows) {
        // Values are read with the source's layout and packed with this one. The list is shared by
        // all rows, which works because each pass overwrites every slot.
        for (int s = 0; s < m_dataSlots; ++s)
            mapped[s] = fields[s]->converted(sourceLayout.value(row, columnOfSlot[s]), false);
        row = m_layout.pack(mapped);
    }
}

// --- Sums ------------------------------------------------------------------------------------

Aggregate *FieldSet::addAggregate(const QString &name, const QString &expression)
{
    // "sum(QTY)" and " SUM ( QTY ) " both capture QTY; a name containing spaces or parentheses
    // does not match.
    static const QRegularExpression re(QStringLiteral("^\\s*sum\\s*\\(\\s*([^()\\s]+)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(expression);
    if (!m.hasMatch())
        throw DataSetError(QStringLiteral("Aggregate %1: only \"sum(FIELD)\" is supported, not %2")
                               .arg(quoted(name), quoted(expression)));
    if (findAggregate(name))
        throw DataSetError(QStringLiteral("Data set %1 already has an aggregate %2")
                               .arg(quoted(m_ds.objectName()), quoted(name)));
    // Added before binding because bindAggregates() walks this list; the catch below takes it out
    // again if its field does not suit. On a closed data set the field is not checked yet.
    m_aggregates.push_back(std::unique_ptr<Aggregate>(new Aggregate(&m_ds, name, expression, m.captured(1))));
    if (m_ds.isActive()) {
        try {
            bindAggregates();
        } catch (...) {
            m_aggregates.pop_back();
            throw;
        }
        rebuildAggregates();
    }
    return m_aggregates.back().get();
}

Aggregate *FieldSet::findAggregate(const QString &name) const
{
    for (const auto &a : m_aggregates)
        if (a->name().compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

Aggregate *FieldSet::aggregateByName(const QString &name) const
{
    if (Aggregate *a = findAggregate(name))
        return a;
    throw DataSetError(QStringLiteral("Aggregate %1 not found").arg(quoted(name)));
}

void FieldSet::bindAggregates()
{
    for (const auto &a : m_aggregates) {
        Field *f = byName(a->fieldName());
        // Sums read packed rows by slot, and a calculated field's slot number belongs to another
        // list.
        if (f->isCalculated() || (f->dataType() != FieldType::Float && f->dataType() != FieldType::Integer))
            throw DataSetError(QStringLiteral("Aggregate %1 needs a stored number field, and %2 is not one")
                                   .arg(quoted(a->name()), quoted(f->fieldName())));
        a->m_field = f;
    }
}

void FieldSet::unbindAggregates()
{
    for (const auto &a : m_aggregates) {
        // Without a field, rebuildAggregate() leaves the sum empty and sumsChange() passes it
        // over.
        a->clear();
        a->m_field = nullptr;
    }
}

void FieldSet::rebuildAggregates()
{
    for (const auto &a : m_aggregates)
        rebuildAggregate(*a);
}

void FieldSet::rebuildAggregate(Aggregate &aggregate) const
{
    aggregate.clear();
    if (!aggregate.m_field)
        return;
    const int slot = aggregate.m_field->m_slot;
    // Rows not read yet have no value to add, so the sum covers the rows read so far.
    for (RowId id : m_ds.m_order.natural())
        if (id != RowStore::kUnread)
            aggregate.add(m_ds.storedValue(id, slot));
}

// A null before means a row was added, a null after that one was removed. With both, a change from
// 5 to 8 takes 5 away and adds 8. Both rows must be packed with the current layout.
void FieldSet::sumsChange(const PackedRow *before, const PackedRow *after)
{
    for (const auto &a : m_aggregates) {
        if (!a->m_field)
            continue;
        const int slot = a->m_field->m_slot;
        if (before)
            a->remove(m_layout.value(*before, slot));
        if (after)
            a->add(m_layout.value(*after, slot));
    }
}

// --- Calculated values -----------------------------------------------------------------------

const QList<QVariant> &FieldSet::calcValues(int viewRow, RowId id) const
{
    RowStore::CalcCache &cache = m_ds.m_store.calcCache(id);
    // Values from another epoch are stale, so a change of m_calcEpoch outdates all cached rows
    // without visiting them.
    if (cache.epoch != m_calcEpoch) {
        computeCalc(viewRow, &m_ds.m_store.data(id), nullptr, cache.values);
        // Set only after the computation succeeded; if a handler throws, the next read computes
        // again.
        cache.epoch = m_calcEpoch;
    }
    return cache.values;
}

const QList<QVariant> &FieldSet::bufferCalcValues(int viewRow, const QList<QVariant> &buffer) const
{
    // The buffer is not compared with the one used last, so dropBufferCalc() must be called
    // whenever it changes, or the old values are returned.
    if (!m_bufferCalcValid) {
        computeCalc(viewRow, nullptr, &buffer, m_bufferCalc);
        m_bufferCalcValid = true;
    }
    return m_bufferCalc;
}

void FieldSet::dropBufferCalc()
{
    m_bufferCalc.clear();
    m_bufferCalcValid = false;
}

void FieldSet::computeCalc(int viewRow, const PackedRow *row, const QList<QVariant> *buffer,
                           QList<QVariant> &calc) const
{
    // Starting from nulls, a field the handlers do not assign reads null instead of keeping an
    // earlier result.
    calc = QList<QVariant>(m_calcSlots);
    if (m_ds.m_onCalcFields.isEmpty() || m_calcSlots == 0)
        return;
    CalcContext context{viewRow, row, buffer, &calc};
    // A handler may read something that starts another computation, so the outer context is kept
    // and put back, also after an exception; otherwise m_calcContext would point at a local that
    // is gone.
    CalcContext *outer = m_calcContext;
    m_calcContext = &context;
    try {
        m_ds.m_onCalcFields.run(m_ds);
    } catch (...) {
        m_calcContext = outer;
        throw;
    }
    m_calcContext = outer;
}

int FieldSet::calcViewRow() const
{
    // Valid only while computeCalc() is running, like the two methods below.
    return m_calcContext->viewRow;
}

QVariant FieldSet::calcContextValue(const Field *field) const
{
    // Read from the list being filled, so a handler sees what was assigned earlier in the same
    // run.
    if (field->isCalculated())
        return (*m_calcContext->calc)[field->m_slot];
    return m_calcContext->buffer ? (*m_calcContext->buffer)[field->m_slot]
                                 : m_layout.value(*m_calcContext->row, field->m_slot);
}

void FieldSet::assignCalc(Field *field, const QVariant &value)
{
    // Handlers run whenever a value is read, so letting them assign stored fields would turn
    // reading into changing data.
    if (!field->isCalculated())
        throw DataSetError(QStringLiteral("Field %1 cannot be assigned while calculated fields are computed")
                               .arg(quoted(field->fieldName())));
    (*m_calcContext->calc)[field->m_slot] = value;
}

} // namespace platform
