// The stored rows of a data set.
#include "platform/dataset/RowStore.h"

namespace platform {

// Uses a row's index as its id and refills freed indexes first, with no calculated values and seq
// 0.
RowStore::RowId RowStore::add(PackedRow data)
{
    if (!m_free.empty()) {
        const RowId id = m_free.back();
        m_free.pop_back();
        m_rows[id] = Row{std::move(data), nullptr, 0};
        return id;
    }
    m_rows.push_back(Row{std::move(data), nullptr, 0});
    return RowId(m_rows.size() - 1);
}

void RowStore::remove(RowId id)
{
    // The slot is emptied, not erased, so other rows keep their ids.
    m_rows[id] = Row{};
    m_free.push_back(id);
}

void RowStore::clear()
{
    m_rows.clear();
    m_free.clear();
    m_loaded.clear();
    m_nextSeq = 0;
}

RowStore::CalcCache &RowStore::calcCache(RowId id)
{
    Row &row = m_rows[id];
    // A new cache starts at epoch 0 without values.
    if (!row.calc)
        row.calc = std::make_unique<CalcCache>();
    return *row.calc;
}

} // namespace platform
