// The data set's orders: by a field, and named indexes.
#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetText.h"
#include "platform/dataset/Field.h"
#include "platform/text/Big5.h"

#include <algorithm>
#include <numeric>

namespace platform {

using dataset_text::keyText;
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
        placesMoved();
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

} // namespace platform
