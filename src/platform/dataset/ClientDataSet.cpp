// The in-memory data set.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/Aggregate.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"
#include "platform/text/Big5.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <numeric>

namespace platform {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The key fields' values of a row as one text; valueOf gives a field's value in the row.
template <typename ValueOf> QString keyText(const std::vector<const Field *> &keyFields, ValueOf valueOf)
{
    QString key;
    for (const Field *f : keyFields) {
        const QVariant v = valueOf(f);
        // A null differs from every value, the empty text included.
        if (v.isNull())
            key += QChar(1);
        else
            key += QChar(2) + v.toString();
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

// The value a row is ordered by: nulls first, then numbers by value or texts by their Big5 bytes
// (the order of the code page, which is what users of Big5 text know).
class ClientDataSet::SortKey
{
public:
    SortKey(const QVariant &value, FieldType type)
    {
        if (value.isNull())
            return;
        m_null = false;
        if (type == FieldType::String) {
            const QString text = value.toString();
            m_text = isAscii(text) ? text.toLatin1() : Big5::encode(text);
        } else {
            m_number = value.toDouble();
        }
    }

    int compare(const SortKey &other) const
    {
        if (m_null || other.m_null)
            return int(other.m_null) - int(m_null);
        if (m_text.isNull() && other.m_text.isNull())
            return m_number < other.m_number ? -1 : (other.m_number < m_number ? 1 : 0);
        return m_text.compare(other.m_text);
    }

private:
    bool m_null = true;
    double m_number = 0;
    QByteArray m_text;
};

ClientDataSet::ClientDataSet(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    // Calculated values computed by other handlers are stale once a handler comes or goes.
    m_onCalcFields.setOnChange([this] {
        ++m_calcEpoch;
        m_bufferCalcValid = false;
    });
}

ClientDataSet::~ClientDataSet()
{
    const QList<DataSource *> sources = m_sources;
    m_sources.clear();
    m_state = DataSetState::Inactive;
    for (DataSource *source : sources) {
        source->m_dataSet = nullptr;
        source->sync();
    }
}

// --- Fields ----------------------------------------------------------------------------------

Field *ClientDataSet::makeField(const QString &name, FieldType type, int size, bool calculated,
                                bool persistent)
{
    if (isActive())
        throw DataSetError(QStringLiteral("Fields of data set %1 can be defined only while it is closed")
                               .arg(quoted(objectName())));
    if (name.isEmpty())
        throw DataSetError(QStringLiteral("A field needs a name"));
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
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto &f) { return f->m_persistent && !f->isCalculated(); });
}

void ClientDataSet::renumberFields()
{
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
        m_fields.clear();
        for (int c = 0; c < columns.size(); ++c) {
            QString name = columns[c].name;
            for (int n = 1; std::any_of(
                     m_fields.begin(), m_fields.end(),
                     [&](const auto &f) { return f->fieldName().compare(name, Qt::CaseInsensitive) == 0; });
                 ++n)
                name = columns[c].name + QLatin1Char('_') + QString::number(n);
            auto reused = std::find_if(old.begin(), old.end(), [&](const auto &f) {
                return f && f->fieldName() == name && f->dataType() == columns[c].type;
            });
            if (reused != old.end()) {
                (*reused)->m_size = columns[c].type == FieldType::String ? std::max(columns[c].width, 0) : 0;
                m_fields.push_back(std::move(*reused));
            } else {
                m_fields.push_back(std::unique_ptr<Field>(
                    new Field(this, name, columns[c].type, columns[c].width, false, false)));
            }
            if (c < templates.size()) {
                Field *f = m_fields.back().get();
                f->m_label = templates[c]->m_label;
                f->m_displayFormat = templates[c]->m_displayFormat;
                f->m_readOnly = templates[c]->m_readOnly;
            }
        }
        for (auto &f : calculated)
            m_fields.push_back(std::move(f));
    }
    renumberFields();

    columnOfSlot.assign(m_dataSlots, -1);
    for (const auto &f : m_fields)
        if (!f->isCalculated())
            columnOfSlot[f->m_slot] = hasPersistentDataFields() ? columnNamed(f->fieldName()) : f->m_index;
}

// --- Sums ------------------------------------------------------------------------------------

Aggregate *ClientDataSet::addAggregate(const QString &name, const QString &expression)
{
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

PackedRow ClientDataSet::rowOf(QueryResult &result) const
{
    m_scratch.resize(m_dataSlots);
    for (int slot = 0; slot < m_dataSlots; ++slot)
        m_scratch[slot] =
            m_resultFieldOfSlot[slot]->converted(result.value(m_resultColumnOfSlot[slot]), false);
    for (const auto &a : m_aggregates)
        if (a->m_field)
            a->add(m_scratch[a->m_field->m_slot]);
    return m_layout.pack(m_scratch);
}

// Places before `at` keep their numbers; the current row and a new row beyond it move by `by`.
void ClientDataSet::shiftPlaces(qint64 at, qint64 by)
{
    if (m_pos >= at)
        m_pos = int(m_pos + by);
    if (m_state == DataSetState::Insert && m_insertPos >= at)
        m_insertPos = int(m_insertPos + by);
    ++m_calcEpoch;
}

// The ends met at a row the other end had read already: this second reading leaves the sums, and
// the list is whole.
void ClientDataSet::joinEndsAt(const PackedRow &rowReadTwice)
{
    for (const auto &a : m_aggregates)
        if (a->m_field)
            a->remove(m_layout.value(rowReadTwice, a->m_field->m_slot));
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

// --- Opening and closing ---------------------------------------------------------------------

void ClientDataSet::open(std::unique_ptr<QueryResult> result)
{
    if (!result)
        throw DataSetError(
            QStringLiteral("Data set %1 cannot open without a result").arg(quoted(objectName())));
    if (isActive())
        throw DataSetError(QStringLiteral("Data set %1 is already open").arg(quoted(objectName())));
    call(m_beforeOpen);
    loadRows(std::move(result));
    finishOpen();
}

void ClientDataSet::open()
{
    if (!m_provider)
        throw DataSetError(
            QStringLiteral("Data set %1 has no provider to open from").arg(quoted(objectName())));
    if (isActive())
        throw DataSetError(QStringLiteral("Data set %1 is already open").arg(quoted(objectName())));
    call(m_beforeOpen);
    std::unique_ptr<QueryResult> result = m_provider();
    if (!result)
        throw DataSetError(
            QStringLiteral("The provider of data set %1 gave no result").arg(quoted(objectName())));
    loadRows(std::move(result));
    finishOpen();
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

void ClientDataSet::installRows(std::vector<PackedRow> rows)
{
    m_keepsOrder = false;
    dropRows();
    m_loaded = rows;
    m_rows.reserve(rows.size());
    m_natural.reserve(rows.size());
    for (auto &data : rows)
        m_natural.push_back(newRow(std::move(data)));
    applyIndex();
    rebuildAggregates();
    ++m_calcEpoch;
}

void ClientDataSet::dropRows()
{
    m_rows.clear();
    m_freeRows.clear();
    m_natural.clear();
    m_sorted.clear();
    m_loaded.clear();
    m_nextSeq = 0;
    m_gap = 0;
    m_tail = 0;
    m_counted = false;
    m_reverseAsked = false;
    m_loadedTail.clear();
    m_headKeys.clear();
    m_headKeysLoaded = 0;
    m_tailKeys.clear();
}

void ClientDataSet::finishOpen()
{
    m_pos = hasRows() ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    m_modified = false;
    ++m_layoutVersion;
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterOpen);
    if (isActive() && hasRows())
        call(m_afterScroll);
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    call(m_beforeClose);
    endEditSession();
    m_result.reset();
    m_reverse.reset();
    dropRows();
    m_pos = -1;
    m_bof = m_eof = true;
    for (const auto &a : m_aggregates) {
        a->clear();
        a->m_field = nullptr;
    }
    m_indexField = nullptr;
    ++m_layoutVersion;
    setState(DataSetState::Inactive);
    notifyState();
    call(m_afterClose);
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

// --- Rows ------------------------------------------------------------------------------------

ClientDataSet::RowId ClientDataSet::newRow(PackedRow data)
{
    if (!m_freeRows.empty()) {
        const RowId id = m_freeRows.back();
        m_freeRows.pop_back();
        m_rows[id] = Row{std::move(data), nullptr, 0};
        return id;
    }
    m_rows.push_back(Row{std::move(data), nullptr, 0});
    return RowId(m_rows.size() - 1);
}

void ClientDataSet::freeRow(RowId id)
{
    m_rows[id] = Row{};
    m_freeRows.push_back(id);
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

void ClientDataSet::bindIndex()
{
    m_indexField = nullptr;
    if (m_indexFieldNames.isEmpty())
        return;
    Field *f = fieldByName(m_indexFieldNames);
    if (f->isCalculated())
        throw DataSetError(QStringLiteral("Data set %1 cannot be ordered by the calculated field %2")
                               .arg(quoted(objectName()), quoted(f->fieldName())));
    m_indexField = f;
}

// Orders the rows by the index field: a stable sort of the loaded order. Each row remembers its
// place in the loaded order, so that rows posted later find their place among equal values.
void ClientDataSet::applyIndex()
{
    m_sorted.clear();
    if (!m_indexField)
        return;
    const int n = int(m_natural.size());
    const int slot = m_indexField->m_slot;
    const FieldType type = m_indexField->dataType();
    std::vector<SortKey> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        m_rows[m_natural[i]].seq = i;
        keys.emplace_back(storedValue(m_natural[i], slot), type);
    }
    m_nextSeq = n;
    std::vector<int> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(),
                     [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    m_sorted.resize(n);
    for (int i = 0; i < n; ++i)
        m_sorted[i] = m_natural[permutation[i]];
}

// Where a row belongs in the ordered rows: after every row with a smaller or equal value that
// comes before it in the loaded order.
int ClientDataSet::sortedPosition(RowId id) const
{
    const int slot = m_indexField->m_slot;
    const FieldType type = m_indexField->dataType();
    const SortKey key(storedValue(id, slot), type);
    const qint64 seq = m_rows[id].seq;
    const auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), id, [&](RowId, RowId other) {
        const int c = key.compare(SortKey(storedValue(other, slot), type));
        return c < 0 || (c == 0 && seq < m_rows[other].seq);
    });
    return int(it - m_sorted.begin());
}

// While ordered by a field the loaded order is kept sorted by seq, so a row is found by search.
int ClientDataSet::naturalPosition(RowId id) const
{
    if (!m_indexField)
        return int(std::find(m_natural.begin(), m_natural.end(), id) - m_natural.begin());
    const qint64 seq = m_rows[id].seq;
    const auto it = std::lower_bound(m_natural.begin(), m_natural.end(), seq,
                                     [&](RowId r, qint64 s) { return m_rows[r].seq < s; });
    return int(it - m_natural.begin());
}

void ClientDataSet::storeEdit()
{
    const RowId id = order()[m_pos];
    Row &row = m_rows[id];
    for (const auto &a : m_aggregates) {
        a->remove(storedValue(id, a->m_field->m_slot));
        a->add(m_buffer[a->m_field->m_slot]);
    }
    const bool keyChanged =
        m_indexField && storedValue(id, m_indexField->m_slot) != m_buffer[m_indexField->m_slot];
    row.data = m_layout.pack(m_buffer);
    row.calc.reset();
    if (keyChanged) {
        m_sorted.erase(m_sorted.begin() + m_pos);
        m_pos = sortedPosition(id);
        m_sorted.insert(m_sorted.begin() + m_pos, id);
        ++m_calcEpoch;
    }
}

void ClientDataSet::storeInsert()
{
    const RowId id = newRow(m_layout.pack(m_buffer));
    for (const auto &a : m_aggregates)
        a->add(m_buffer[a->m_field->m_slot]);
    if (m_indexField) {
        m_rows[id].seq = m_nextSeq++;
        m_natural.push_back(id);
        m_pos = sortedPosition(id);
        m_sorted.insert(m_sorted.begin() + m_pos, id);
    } else {
        if (m_insertPos > gapBegin())
            ++m_tail;
        m_natural.insert(m_natural.begin() + m_insertPos, id);
        m_pos = m_insertPos;
    }
    ++m_calcEpoch;
}

// --- Reading values --------------------------------------------------------------------------

int ClientDataSet::storedPositionOfView(int viewRow) const
{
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
    if (!field || field->dataSet() != this || row < 0 || !isActive())
        return {};
    if (const int stored = storedPositionOfView(row); stored >= 0 && !fetchUpTo(qint64(stored) + 1))
        return {};
    if (row >= placeViewCount())
        return {};
    if (isEditing() && row == currentViewRow()) {
        if (!field->isCalculated())
            return m_buffer[field->m_slot];
        if (!m_bufferCalcValid) {
            computeCalc(row, nullptr, &m_buffer, m_bufferCalc);
            m_bufferCalcValid = true;
        }
        return m_bufferCalc[field->m_slot];
    }
    const RowId id = order()[storedPositionOfView(row)];
    return field->isCalculated() ? calcValues(row, id)[field->m_slot] : storedValue(id, field->m_slot);
}

QVariant ClientDataSet::currentValue(const Field *field) const
{
    if (m_calcContext) {
        if (field->isCalculated())
            return (*m_calcContext->calc)[field->m_slot];
        return m_calcContext->buffer ? (*m_calcContext->buffer)[field->m_slot]
                                     : m_layout.value(*m_calcContext->row, field->m_slot);
    }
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
    if (isEditing() && !field->isCalculated())
        return m_buffer[field->m_slot];
    return isActive() ? viewValue(currentViewRow(), field) : QVariant();
}

const QList<QVariant> &ClientDataSet::calcValues(int viewRow, RowId id) const
{
    Row &row = const_cast<Row &>(m_rows[id]);
    if (!row.calc)
        row.calc = std::make_unique<CalcCache>();
    CalcCache &cache = *row.calc;
    if (cache.epoch != m_calcEpoch) {
        computeCalc(viewRow, &row.data, nullptr, cache.values);
        cache.epoch = m_calcEpoch;
    }
    return cache.values;
}

void ClientDataSet::computeCalc(int viewRow, const PackedRow *row, const QList<QVariant> *buffer,
                                QList<QVariant> &calc) const
{
    calc = QList<QVariant>(m_calcSlots);
    if (m_onCalcFields.isEmpty() || m_calcSlots == 0)
        return;
    CalcContext context{viewRow, row, buffer, &calc};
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
        if (it->field == field) {
            it->value = value;
            return;
        }
    }

    const quint64 session = m_editSession;
    const std::size_t frame = m_pending.size();
    m_pending.push_back(Pending{field, value});
    try {
        field->m_onValidate.run(*field);
    } catch (...) {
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
    m_bufferCalcValid = false;
    notifyRecordChanged(field);
}

// --- Navigation ------------------------------------------------------------------------------

void ClientDataSet::checkActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("Data set %1 is closed").arg(quoted(objectName())));
}

void ClientDataSet::checkCanModify() const
{
    if (m_readOnly)
        throw DataSetError(QStringLiteral("Data set %1 is read-only").arg(quoted(objectName())));
}

void ClientDataSet::moveTo(int position, bool bof, bool eof)
{
    if (position == m_pos) {
        if (bof != m_bof || eof != m_eof) {
            m_bof = bof;
            m_eof = eof;
            notifyScrolled();
        }
        return;
    }
    call(m_beforeScroll);
    m_pos = position;
    m_bof = bof;
    m_eof = eof;
    notifyScrolled();
    call(m_afterScroll);
}

void ClientDataSet::first()
{
    checkActive();
    checkBrowseMode();
    if (!hasRows())
        return;
    moveTo(0, true, false);
}

void ClientDataSet::last()
{
    checkActive();
    checkBrowseMode();
    readEndFirst();
    const int n = m_gap > 0 || m_tail > 0 ? placeCount() : recordCount();
    if (n == 0)
        return;
    // The last place is read from the end of the result where it can be.
    fetchUpTo(n);
    if (placeCount() == 0)
        return;
    moveTo(placeCount() - 1, false, true);
}

int ClientDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    // A move of more than one row may cross the rows between the ends: their number is needed.
    if (distance > 1 || distance < -1)
        countRows();
    if (distance > 0)
        fetchUpTo(withinEnd(qint64(m_pos) + distance + 1));
    else if (distance < 0 && m_pos + distance >= 0)
        fetchUpTo(qint64(m_pos) + distance + 1); // back from the rows read from the end
    const int n = placeCount();
    if (n == 0 || distance == 0)
        return 0;
    const int target = int(std::clamp<qint64>(qint64(m_pos) + distance, 0, n - 1));
    const int moved = target - m_pos;
    if (distance > 0)
        moveTo(target, moved > 0 ? false : m_bof, moved < distance);
    else
        moveTo(target, moved > distance, moved < 0 ? false : m_eof);
    return moved;
}

int ClientDataSet::recNo() const
{
    if (m_calcContext)
        return m_calcContext->viewRow + 1;
    if (!isActive())
        return 0;
    countRows();
    return currentViewRow() + 1;
}

void ClientDataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (!hasRows())
        return;
    countRows();
    fetchUpTo(withinEnd(recNo));
    moveTo(std::clamp(recNo, 1, placeCount()) - 1, false, false);
}

void ClientDataSet::setViewCurrentRow(int row)
{
    checkActive();
    countRows();
    if (row < 0 || row == currentViewRow())
        return;
    if (const int stored = storedPositionOfView(row); stored >= 0 && !fetchUpTo(qint64(stored) + 1))
        return;
    if (row >= placeViewCount())
        return;
    const RowId target = order()[storedPositionOfView(row)];
    checkBrowseMode();
    const auto &rows = order();
    const int position = int(std::find(rows.begin(), rows.end(), target) - rows.begin());
    if (position < placeCount())
        moveTo(position, false, false);
}

bool ClientDataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const Field *f = fieldByName(fieldName);
    const bool asText = f->dataType() == FieldType::String;
    const Qt::CaseSensitivity cs =
        options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString keyText = value.toString();
    const QVariant key = asText ? QVariant() : f->converted(value, false);
    // Rows not read yet are read a packet at a time, only as far as the search goes.
    for (int i = 0; fetchUpTo(qint64(i) + 1); ++i) {
        const QVariant v = viewValue(i, f);
        bool match;
        if (value.isNull())
            match = v.isNull();
        else if (asText)
            match = options.testFlag(PartialKey) ? f->textOf(v).startsWith(keyText, cs)
                                                 : f->textOf(v).compare(keyText, cs) == 0;
        else
            match = !v.isNull() && f->floatOf(v) == f->floatOf(key);
        if (match) {
            moveTo(i, false, false);
            return true;
        }
    }
    return false;
}

// --- Editing ---------------------------------------------------------------------------------

void ClientDataSet::setState(DataSetState state)
{
    m_state = state;
}

void ClientDataSet::endEditSession()
{
    m_buffer.clear();
    m_bufferCalc.clear();
    m_bufferCalcValid = false;
    m_pending.clear();
    m_modified = false;
    m_insertPos = -1;
    ++m_editSession;
}

void ClientDataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (!hasRows()) {
        insert();
        return;
    }
    checkCanModify();
    call(m_beforeEdit);
    m_buffer = m_layout.unpack(m_rows[order()[m_pos]].data);
    m_bufferCalcValid = false;
    m_modified = false;
    ++m_editSession;
    setState(DataSetState::Edit);
    notifyState();
    notifyRecordChanged(nullptr);
    call(m_afterEdit);
}

void ClientDataSet::insert()
{
    beginInsert(false);
}

void ClientDataSet::append()
{
    beginInsert(true);
}

void ClientDataSet::beginInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    call(m_beforeInsert);
    call(m_beforeScroll);
    int n = append ? recordCount() : placeCount();
    if (append && n > 0) {
        fetchUpTo(n); // the last row, read from the end where the list can
        n = placeCount();
        m_pos = n - 1;
    }
    m_insertPos = append ? n : std::max(m_pos, 0);
    m_buffer = QList<QVariant>(m_dataSlots);
    m_bufferCalcValid = false;
    m_modified = false;
    ++m_editSession;
    ++m_calcEpoch;
    setState(DataSetState::Insert);
    notifyState();
    try {
        call(m_onNewRecord);
    } catch (...) {
        endEditSession();
        ++m_calcEpoch;
        setState(DataSetState::Browse);
        notifyState();
        notifyDataSetChanged();
        throw;
    }
    m_modified = false; // what OnNewRecord assigned is no modification
    m_bof = m_eof = false;
    notifyDataSetChanged();
    call(m_afterInsert);
    call(m_afterScroll);
}

void ClientDataSet::updateRecord()
{
    checkActive();
    if (!isEditing())
        throw DataSetError(
            QStringLiteral("Data set %1 is not in edit or insert state").arg(quoted(objectName())));
    if (m_disableCount > 0)
        return;
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->updateData();
}

void ClientDataSet::post()
{
    updateRecord();
    if (!isEditing())
        return;
    call(m_beforePost);
    if (!isEditing())
        return;
    if (m_state == DataSetState::Edit)
        storeEdit();
    else
        storeInsert();
    endEditSession();
    m_bof = m_eof = !hasRows();
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterPost);
}

void ClientDataSet::cancel()
{
    if (!isEditing())
        return;
    call(m_beforeCancel);
    if (!isEditing())
        return;
    const bool inserting = m_state == DataSetState::Insert;
    endEditSession();
    if (inserting)
        ++m_calcEpoch;
    m_bof = m_eof = !hasRows();
    setState(DataSetState::Browse);
    notifyState();
    notifyDataSetChanged();
    call(m_afterCancel);
}

void ClientDataSet::checkBrowseMode()
{
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void ClientDataSet::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!hasRows())
        throw DataSetError(
            QStringLiteral("Data set %1 is empty: there is no row to delete").arg(quoted(objectName())));
    checkCanModify();
    call(m_beforeDelete);
    call(m_beforeScroll);
    const bool wasEditing = isEditing();
    if (wasEditing)
        endEditSession();
    const RowId id = order()[m_pos];
    for (const auto &a : m_aggregates)
        a->remove(storedValue(id, a->m_field->m_slot));
    if (m_indexField)
        m_natural.erase(m_natural.begin() + naturalPosition(id));
    if (m_pos >= gapBegin() + m_gap && !m_indexField && m_tail > 0)
        --m_tail;
    order().erase(order().begin() + m_pos);
    freeRow(id);
    // The row after the deleted one may not be read yet; after the last row of the list there is
    // none to read.
    if (m_pos < placeCount() || (m_gap == 0 && m_tail == 0))
        fetchUpTo(qint64(m_pos) + 1);
    m_pos = std::min(m_pos, placeCount() - 1);
    m_bof = m_eof = placeCount() == 0;
    ++m_calcEpoch;
    setState(DataSetState::Browse);
    if (wasEditing)
        notifyState();
    notifyDataSetChanged();
    call(m_afterDelete);
    call(m_afterScroll);
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    cancel();
    // The rows as loaded are known once the rows between the two ends are read.
    if (m_gap > 0 || m_tail > 0)
        fetchAll();
    const int keep = m_pos;
    std::vector<PackedRow> loaded = m_loaded;
    installRows(std::move(loaded));
    m_pos = placeCount() == 0 ? -1 : std::clamp(keep, 0, placeCount() - 1);
    m_bof = m_eof = placeCount() == 0;
    notifyDataSetChanged();
}

// --- Order -----------------------------------------------------------------------------------

void ClientDataSet::setIndexFieldNames(const QString &fieldName)
{
    if (isActive()) {
        checkBrowseMode();
        Field *previous = m_indexField;
        const QString previousNames = m_indexFieldNames;
        const bool hadRow = m_pos >= 0;
        const RowId current = hadRow ? order()[m_pos] : 0;
        m_indexFieldNames = fieldName;
        try {
            bindIndex();
        } catch (...) {
            m_indexFieldNames = previousNames;
            m_indexField = previous;
            throw;
        }
        if (m_indexField) {
            // Ordering needs every row; read the rest in the loaded order first.
            m_indexField = nullptr;
            try {
                fetchAll();
            } catch (...) {
                m_indexFieldNames = previousNames;
                m_indexField = previous;
                throw;
            }
            bindIndex();
        }
        applyIndex();
        if (hadRow)
            m_pos = int(std::find(order().begin(), order().end(), current) - order().begin());
        ++m_calcEpoch;
        notifyDataSetChanged();
    } else {
        m_indexFieldNames = fieldName;
    }
    m_indexName.clear();
}

void ClientDataSet::addIndex(const QString &name, const QString &fieldName)
{
    for (auto &def : m_indexDefs) {
        if (def.first.compare(name, Qt::CaseInsensitive) == 0) {
            def.second = fieldName;
            return;
        }
    }
    m_indexDefs.append({name, fieldName});
}

void ClientDataSet::clearIndexes()
{
    m_indexDefs.clear();
    if (!m_indexName.isEmpty())
        setIndexFieldNames(QString());
}

void ClientDataSet::setIndexName(const QString &name)
{
    if (name.isEmpty()) {
        setIndexFieldNames(QString());
        return;
    }
    for (const auto &def : std::as_const(m_indexDefs)) {
        if (def.first.compare(name, Qt::CaseInsensitive) == 0) {
            setIndexFieldNames(def.second);
            m_indexName = def.first;
            return;
        }
    }
    throw DataSetError(QStringLiteral("Index %1 not found").arg(quoted(name)));
}

// --- Controls and notifications --------------------------------------------------------------

void ClientDataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    notifyState();
    if (isActive())
        notifyDataSetChanged();
}

QList<DataSource *> ClientDataSet::liveSources() const
{
    return m_sources;
}

void ClientDataSet::addSource(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void ClientDataSet::removeSource(DataSource *source)
{
    m_sources.removeAll(source);
}

void ClientDataSet::notifyState()
{
    if (m_disableCount > 0)
        return;
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->sync();
}

void ClientDataSet::notifyRecordChanged(Field *field)
{
    if (m_disableCount > 0)
        return;
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->recordChanged(field);
}

void ClientDataSet::notifyDataSetChanged()
{
    if (m_disableCount > 0)
        return;
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->dataSetChanged();
}

void ClientDataSet::notifyFieldDisplayChanged(Field *field)
{
    if (m_disableCount > 0)
        return; // enabling the controls shows everything again
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->fieldDisplayChanged(field);
}

void ClientDataSet::notifyScrolled()
{
    if (m_disableCount > 0)
        return;
    for (DataSource *source : liveSources())
        if (m_sources.contains(source))
            source->scrolled();
}

} // namespace platform
