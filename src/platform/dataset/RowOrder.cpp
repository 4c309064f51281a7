// The orders of a data set's rows: by a field, and named indexes.
#include "platform/dataset/RowOrder.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/text/Big5.h"

#include <algorithm>
#include <numeric>

namespace platform {

using dataset_text::quoted;

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

// The value a row is ordered by: nulls first, then numbers by value or texts by their Big5 bytes
// (the order of the code page, which is what users of Big5 text know).
class RowOrder::SortKey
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

void RowOrder::bind()
{
    m_field = nullptr;
    if (m_fieldNames.isEmpty())
        return;
    Field *f = m_ds.fieldByName(m_fieldNames);
    if (f->isCalculated())
        throw DataSetError(QStringLiteral("Data set %1 cannot be ordered by the calculated field %2")
                               .arg(quoted(m_ds.objectName()), quoted(f->fieldName())));
    m_field = f;
}

// A stable sort of the loaded order. Each row remembers its place in the loaded order, so that
// rows posted later find their place among equal values.
void RowOrder::apply()
{
    m_sorted.clear();
    if (!m_field)
        return;
    RowStore &store = m_ds.m_store;
    const int n = int(m_natural.size());
    const int slot = m_field->m_slot;
    const FieldType type = m_field->dataType();
    std::vector<SortKey> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        store.setSeq(m_natural[i], i);
        keys.emplace_back(m_ds.storedValue(m_natural[i], slot), type);
    }
    store.setNextSeq(n);
    std::vector<int> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(),
                     [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    m_sorted.resize(n);
    for (int i = 0; i < n; ++i)
        m_sorted[i] = m_natural[permutation[i]];
}

std::optional<int> RowOrder::rowChanged(RowId id, const PackedRow *before, const PackedRow *after)
{
    if (!m_field)
        return std::nullopt;
    const RowLayout &layout = m_ds.m_fields.layout();
    const int slot = m_field->m_slot;
    const bool moves = !before || !after || layout.value(*before, slot) != layout.value(*after, slot);
    if (!moves)
        return std::nullopt;
    if (before)
        m_sorted.erase(std::find(m_sorted.begin(), m_sorted.end(), id));
    if (!after)
        return std::nullopt;
    if (!before)
        m_ds.m_store.setSeq(id, m_ds.m_store.takeSeq());
    const int place = sortedPosition(id);
    m_sorted.insert(m_sorted.begin() + place, id);
    return place;
}

// Where a row belongs in the ordered rows: after every row with a smaller or equal value that
// comes before it in the loaded order.
int RowOrder::sortedPosition(RowId id) const
{
    const RowStore &store = m_ds.m_store;
    const int slot = m_field->m_slot;
    const FieldType type = m_field->dataType();
    const SortKey key(m_ds.storedValue(id, slot), type);
    const qint64 seq = store.seq(id);
    const auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), id, [&](RowId, RowId other) {
        const int c = key.compare(SortKey(m_ds.storedValue(other, slot), type));
        return c < 0 || (c == 0 && seq < store.seq(other));
    });
    return int(it - m_sorted.begin());
}

// While ordered by a field the loaded order is kept sorted by seq, so a row is found by search.
int RowOrder::naturalPosition(RowId id) const
{
    if (!m_field)
        return int(std::find(m_natural.begin(), m_natural.end(), id) - m_natural.begin());
    const RowStore &store = m_ds.m_store;
    const qint64 seq = store.seq(id);
    const auto it = std::lower_bound(m_natural.begin(), m_natural.end(), seq,
                                     [&](RowId r, qint64 s) { return store.seq(r) < s; });
    return int(it - m_natural.begin());
}

// --- Choosing the order ----------------------------------------------------------------------

void RowOrder::setFieldNames(const QString &fieldName)
{
    if (m_ds.isActive()) {
        m_ds.checkBrowseMode();
        Field *previous = m_field;
        const QString previousNames = m_fieldNames;
        const bool hadRow = m_ds.m_pos >= 0;
        const RowId current = hadRow ? rows()[m_ds.m_pos] : 0;
        m_fieldNames = fieldName;
        try {
            bind();
        } catch (...) {
            m_fieldNames = previousNames;
            m_field = previous;
            throw;
        }
        if (m_field) {
            // Ordering needs every row; read the rest in the loaded order first.
            m_field = nullptr;
            try {
                m_ds.m_packets.readAll();
            } catch (...) {
                m_fieldNames = previousNames;
                m_field = previous;
                throw;
            }
            bind();
        }
        apply();
        if (hadRow)
            m_ds.m_pos = int(std::find(rows().begin(), rows().end(), current) - rows().begin());
        m_ds.placesMoved();
        m_ds.notifyDataSetChanged();
    } else {
        m_fieldNames = fieldName;
    }
    m_indexName.clear();
}

void RowOrder::addIndex(const QString &name, const QString &fieldName)
{
    for (auto &def : m_defs) {
        if (def.first.compare(name, Qt::CaseInsensitive) == 0) {
            def.second = fieldName;
            return;
        }
    }
    m_defs.append({name, fieldName});
}

void RowOrder::clearIndexes()
{
    m_defs.clear();
    if (!m_indexName.isEmpty())
        setFieldNames(QString());
}

void RowOrder::setIndexName(const QString &name)
{
    if (name.isEmpty()) {
        setFieldNames(QString());
        return;
    }
    for (const auto &def : std::as_const(m_defs)) {
        if (def.first.compare(name, Qt::CaseInsensitive) == 0) {
            setFieldNames(def.second);
            m_indexName = def.first;
            return;
        }
    }
    throw DataSetError(QStringLiteral("Index %1 not found").arg(quoted(name)));
}

} // namespace platform
