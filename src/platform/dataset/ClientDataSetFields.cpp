// The data set's fields and sums: defining fields and binding them to columns, reading and
// writing values, calculated fields, aggregates.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryColumn.h"

#include <QRegularExpression>
#include <algorithm>

namespace platform {

using dataset_text::keyText;
using dataset_text::quoted;

// --- Fields ----------------------------------------------------------------------------------

Field *ClientDataSet::makeField(const QString &name, FieldType type, int size, bool calculated,
                                bool persistent)
{
    // A new field renumbers the slots and rebuilds the row layout, and rows packed under the old
    // layout could no longer be read by slot, so the data set must be closed.
    if (isActive())
        throw DataSetError(QStringLiteral("Fields of data set %1 can be defined only while it is closed")
                               .arg(quoted(objectName())));
    if (name.isEmpty())
        throw DataSetError(QStringLiteral("A field needs a name"));
    // Names are compared without regard to case and calculated fields count too, so "Qty" and
    // "QTY" cannot stand side by side.
    if (findField(name))
        throw DataSetError(
            QStringLiteral("Data set %1 already has a field %2").arg(quoted(objectName()), quoted(name)));
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, name, type, size, calculated, persistent)));
    renumberFields();
    return m_fields.back().get();
}

Field *ClientDataSet::addField(const QString &name, FieldType type, int size)
{
    return makeField(name, type, size, false, true);
}

Field *ClientDataSet::addCalculatedField(const QString &name, FieldType type, int size)
{
    return makeField(name, type, size, true, true);
}

Field *ClientDataSet::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DataSetError(
            QStringLiteral("Data set %1 has no field number %2").arg(quoted(objectName())).arg(index));
    return m_fields[index].get();
}

QList<Field *> ClientDataSet::fields() const
{
    QList<Field *> out;
    out.reserve(fieldCount());
    for (const auto &f : m_fields)
        out.append(f.get());
    return out;
}

Field *ClientDataSet::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *ClientDataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return f;
    throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(name)));
}

bool ClientDataSet::hasPersistentDataFields() const
{
    // Calculated fields do not count: a data set whose only persistent fields are calculated still
    // gets one field per result column.
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto &f) { return f->m_persistent && !f->isCalculated(); });
}

void ClientDataSet::renumberFields()
{
    // Data and calculated fields are numbered apart. With A (data), X (calculated), B (data) the
    // indexes are 0, 1, 2 but the slots are 0, 0, 1, so a slot means something only together with
    // isCalculated().
    m_dataSlots = 0;
    m_calcSlots = 0;
    std::vector<FieldType> types;
    for (int i = 0; i < fieldCount(); ++i) {
        Field *f = m_fields[i].get();
        f->m_index = i;
        f->m_slot = f->isCalculated() ? m_calcSlots++ : m_dataSlots++;
        if (!f->isCalculated())
            types.push_back(f->dataType());
    }
    // The types were collected in slot order, so a data field's slot is also its position in the
    // packed row.
    m_layout = RowLayout(types);
}

// Makes the data fields match the columns and records, per data slot, the column it reads.
// templates, when given, are the fields of a copied data set, one per column.
void ClientDataSet::bindColumns(const QList<QueryColumn> &columns, std::vector<int> &columnOfSlot,
                                const QList<const Field *> &templates)
{
    auto columnNamed = [&](const QString &name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };

    // The columns are checked before any field is touched, so a missing one throws with the field
    // list as it was.
    if (hasPersistentDataFields()) {
        for (const auto &f : m_fields)
            if (!f->isCalculated() && columnNamed(f->fieldName()) < 0)
                throw DataSetError(QStringLiteral("Field %1 not found").arg(quoted(f->fieldName())));
    } else {
        // One field per column; a field of the same name and type from the last open is kept,
        // with its label, format and rule.
        std::vector<std::unique_ptr<Field>> old;
        std::vector<std::unique_ptr<Field>> calculated;
        // The moves leave null pointers in m_fields, which is why it is cleared before anything
        // searches it again.
        for (auto &f : m_fields)
            (f->isCalculated() ? calculated : old).push_back(std::move(f));
        m_fields.clear();
        for (int c = 0; c < columns.size(); ++c) {
            QString name = columns[c].name;
            // Repeated column names get a suffix until no field made so far has the name: ID, ID,
            // ID become ID, ID_1, ID_2.
            for (int n = 1; std::any_of(
                     m_fields.begin(), m_fields.end(),
                     [&](const auto &f) { return f->fieldName().compare(name, Qt::CaseInsensitive) == 0; });
                 ++n)
                name = columns[c].name + QLatin1Char('_') + QString::number(n);
            // Entries already taken are null and must be skipped. Unlike other name searches this
            // one is case-sensitive, so a column whose name changed only in case gets a new field.
            // Fields left in old are destroyed at the end of this branch, and pointers to them end
            // with it.
            auto reused = std::find_if(old.begin(), old.end(), [&](const auto &f) {
                return f && f->fieldName() == name && f->dataType() == columns[c].type;
            });
            // A reused field takes the new column's width, as the result may differ from the last
            // one; a negative width becomes 0, and types other than text have size 0.
            if (reused != old.end()) {
                (*reused)->m_size = columns[c].type == FieldType::String ? std::max(columns[c].width, 0) : 0;
                m_fields.push_back(std::move(*reused));
            } else {
                m_fields.push_back(std::unique_ptr<Field>(
                    new Field(this, name, columns[c].type, columns[c].width, false, false)));
            }
            // Templates go by column number and win over what a reused field kept. Only label,
            // format and the read-only flag are taken over, not the validation rule.
            if (c < templates.size()) {
                Field *f = m_fields.back().get();
                f->m_label = templates[c]->m_label;
                f->m_displayFormat = templates[c]->m_displayFormat;
                f->m_readOnly = templates[c]->m_readOnly;
            }
        }
        // Calculated fields go behind the data fields, so that a data field's index equals its
        // column number; the column lookup below relies on it.
        for (auto &f : calculated)
            m_fields.push_back(std::move(f));
    }
    renumberFields();

    columnOfSlot.assign(m_dataSlots, -1);
    // Persistent fields may stand in another order than the columns and are looked up by name.
    // Fields made from columns use their index, since a renamed one such as ID_1 would match no
    // column.
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            columnOfSlot[f->m_slot] = hasPersistentDataFields() ? columnNamed(f->fieldName()) : f->m_index;
}

// --- Sums ------------------------------------------------------------------------------------

Aggregate *ClientDataSet::addAggregate(const QString &name, const QString &expression)
{
    // Blanks around the parts and the case of "sum" are ignored: " SUM( Qty ) " captures Qty. The
    // field name itself can hold no blanks or parentheses.
    static const QRegularExpression re(QStringLiteral("^\\s*sum\\s*\\(\\s*([^()\\s]+)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(expression);
    if (!m.hasMatch())
        throw DataSetError(QStringLiteral("Aggregate %1: only \"sum(FIELD)\" is supported, not %2")
                               .arg(quoted(name), quoted(expression)));
    if (findAggregate(name))
        throw DataSetError(QStringLiteral("Data set %1 already has an aggregate %2")
                               .arg(quoted(objectName()), quoted(name)));
    m_aggregates.push_back(std::unique_ptr<Aggregate>(new Aggregate(this, name, expression, m.captured(1))));
    // On a closed data set the field name is not checked here. On an open one the sum is bound at
    // once, and a field that is missing or not a stored number takes the new sum out again.
    if (isActive()) {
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

Aggregate *ClientDataSet::findAggregate(const QString &name) const
{
    for (const auto &a : m_aggregates)
        if (a->name().compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

Aggregate *ClientDataSet::aggregateByName(const QString &name) const
{
    if (Aggregate *a = findAggregate(name))
        return a;
    throw DataSetError(QStringLiteral("Aggregate %1 not found").arg(quoted(name)));
}

// Sums find their field by name and keep a plain pointer to it, so they must be bound again
// whenever the fields may have been made anew.
void ClientDataSet::bindAggregates()
{
    for (const auto &a : m_aggregates) {
        Field *f = fieldByName(a->fieldName());
        if (f->isCalculated() || (f->dataType() != FieldType::Float && f->dataType() != FieldType::Integer))
            throw DataSetError(QStringLiteral("Aggregate %1 needs a stored number field, and %2 is not one")
                                   .arg(quoted(a->name()), quoted(f->fieldName())));
        a->m_field = f;
    }
}

void ClientDataSet::rebuildAggregates()
{
    for (const auto &a : m_aggregates)
        rebuildAggregate(*a);
}

// Adds up only the rows read so far; places still unread are skipped. A sum without a bound field
// stays cleared.
void ClientDataSet::rebuildAggregate(Aggregate &aggregate) const
{
    aggregate.clear();
    if (!aggregate.m_field)
        return;
    const int slot = aggregate.m_field->m_slot;
    for (RowId id : m_natural)
        if (id != kUnread)
            aggregate.add(storedValue(id, slot));
}

// --- Reading values --------------------------------------------------------------------------

int ClientDataSet::storedPositionOfView(int viewRow) const
{
    // While inserting, the new row takes up one view row and pushes the later ones down. With the
    // new row at 2, view rows 0, 1, 2, 3 map to stored positions 0, 1, -1, 2.
    if (m_state != DataSetState::Insert)
        return viewRow;
    if (viewRow == m_insertPos)
        return -1;
    return viewRow < m_insertPos ? viewRow : viewRow - 1;
}

int ClientDataSet::viewRowCount() const
{
    if (!isActive())
        return 0;
    return recordCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int ClientDataSet::fetchedViewRowCount() const
{
    countRows();
    return placeViewCount();
}

int ClientDataSet::placeViewCount() const
{
    if (!isActive())
        return 0;
    return placeCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int ClientDataSet::viewCurrentRow() const
{
    countRows();
    return currentViewRow();
}

QVariant ClientDataSet::viewValue(int row, const Field *field) const
{
    // A field of another data set is refused because its slot would pick an unrelated value from
    // this layout.
    if (!field || field->dataSet() != this || row < 0 || !isActive())
        return {};
    // Reading comes before the row count is checked, since it can add places: stored position 9
    // asks for 10 rows. The new row (-1) has nothing to read.
    if (const int stored = storedPositionOfView(row); stored >= 0 && !fetchUpTo(qint64(stored) + 1))
        return {};
    if (row >= placeViewCount())
        return {};
    // The row being edited is shown from the edit copy, so a grid sees values not yet posted. The
    // new row always ends here and never reaches the order lookup below with position -1.
    if (isEditing() && row == currentViewRow()) {
        if (!field->isCalculated())
            return m_buffer[field->m_slot];
        if (!m_bufferCalcValid) {
            computeCalc(row, nullptr, &m_buffer, m_bufferCalc);
            // Set only after the handler returned: if it throws, the next read computes again.
            m_bufferCalcValid = true;
        }
        return m_bufferCalc[field->m_slot];
    }
    const RowId id = order()[storedPositionOfView(row)];
    return field->isCalculated() ? calcValues(row, id)[field->m_slot] : storedValue(id, field->m_slot);
}

QVariant ClientDataSet::currentValue(const Field *field) const
{
    // Inside the OnCalcFields handler, fields read the row being computed, not the current one. A
    // calculated field gives what this run has assigned so far, and null before that. Exactly one
    // of buffer and row is set.
    if (m_calcContext) {
        if (field->isCalculated())
            return (*m_calcContext->calc)[field->m_slot];
        return m_calcContext->buffer ? (*m_calcContext->buffer)[field->m_slot]
                                     : m_layout.value(*m_calcContext->row, field->m_slot);
    }
    // While a validation rule runs, its field reads as the proposed value although the edit copy
    // still holds the old one. The search goes from the innermost assignment outwards.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        if (it->field == field)
            return it->value;
    if (!isActive())
        return {};
    return viewValue(currentViewRow(), field);
}

QVariant ClientDataSet::storedValue(const Field *field) const
{
    if (m_calcContext)
        return currentValue(field);
    // Reads the edit copy directly, past the values under validation, so a rule can compare the
    // old value with the proposed one.
    if (isEditing() && !field->isCalculated())
        return m_buffer[field->m_slot];
    return isActive() ? viewValue(currentViewRow(), field) : QVariant();
}

const QList<QVariant> &ClientDataSet::calcValues(int viewRow, RowId id) const
{
    // The cache is filled on the first read of a calculated value, also from const members, hence
    // the cast.
    Row &row = const_cast<Row &>(m_rows[id]);
    if (!row.calc)
        row.calc = std::make_unique<CalcCache>();
    CalcCache &cache = *row.calc;
    // Raising m_calcEpoch makes the cached values of every row stale without visiting them. The
    // epoch is stored after the computation, so a handler that throws leaves the row stale.
    if (cache.epoch != m_calcEpoch) {
        computeCalc(viewRow, &row.data, nullptr, cache.values);
        cache.epoch = m_calcEpoch;
    }
    return cache.values;
}

void ClientDataSet::computeCalc(int viewRow, const PackedRow *row, const QList<QVariant> *buffer,
                                QList<QVariant> &calc) const
{
    // Every run starts from nulls, so a value the handler does not assign cannot linger from the
    // last run. The list has its full size even without a handler, as callers index it by slot.
    calc = QList<QVariant>(m_calcSlots);
    if (m_onCalcFields.isEmpty() || m_calcSlots == 0)
        return;
    CalcContext context{viewRow, row, buffer, &calc};
    // The handler may read another row's calculated value and so start a nested run. The outer
    // context is put back on both ways out; otherwise later reads would follow a pointer to a
    // local that is gone.
    CalcContext *outer = m_calcContext;
    m_calcContext = &context;
    try {
        m_onCalcFields.run(const_cast<ClientDataSet &>(*this));
    } catch (...) {
        m_calcContext = outer;
        throw;
    }
    m_calcContext = outer;
}

// --- Writing values --------------------------------------------------------------------------

void ClientDataSet::assign(Field *field, const QVariant &value)
{
    // Comes before the state checks: calculated values may be set in any state, and setting them
    // neither marks the row as modified nor notifies anyone.
    if (m_calcContext) {
        if (!field->isCalculated())
            throw DataSetError(
                QStringLiteral("Field %1 cannot be assigned while calculated fields are computed")
                    .arg(quoted(field->fieldName())));
        (*m_calcContext->calc)[field->m_slot] = value;
        return;
    }
    if (field->isCalculated())
        throw DataSetError(QStringLiteral("Field %1 is calculated; only the OnCalcFields handler sets it")
                               .arg(quoted(field->fieldName())));
    checkActive();
    if (!isEditing())
        throw DataSetError(
            QStringLiteral("Data set %1 is not in edit or insert state").arg(quoted(objectName())));
    if (field->isReadOnly())
        throw DataSetError(QStringLiteral("Field %1 cannot be modified").arg(quoted(field->fieldName())));

    // Assigned again while its own rule runs (directly or down a chain): that is the value to store.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        // Only the waiting value is replaced and the rule does not run again, which keeps a rule
        // that corrects its own field from recursing. If 5 is assigned and the rule assigns 10,
        // the outer call stores 10.
        if (it->field == field) {
            it->value = value;
            return;
        }
    }

    // The rule may post this row and start editing another. The state alone would then look right,
    // so the session number tells the two edits apart.
    const quint64 session = m_editSession;
    // An index is kept rather than a reference, because assignments nested in the rule push onto
    // m_pending and may move its elements.
    const std::size_t frame = m_pending.size();
    m_pending.push_back(Pending{field, value});
    try {
        field->m_onValidate.run(*field);
    } catch (...) {
        // Drops the refused value, so the field reads as before; the edit copy was not touched
        // yet.
        m_pending.resize(frame);
        throw;
    }
    const QVariant accepted = std::move(m_pending[frame].value);
    m_pending.resize(frame);
    // The rule may have posted or cancelled the row itself; then there is nothing left to store in.
    if (!isEditing() || session != m_editSession)
        return;
    m_buffer[field->m_slot] = accepted;
    m_modified = true;
    // Must precede the notification: controls told of the change may read calculated fields at
    // once and would get values computed from the old data.
    m_bufferCalcValid = false;
    notifyRecordChanged(field);
}

} // namespace platform
