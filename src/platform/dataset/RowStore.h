// The stored rows of a data set, by id: each row's packed values, the calculated values last
// computed for it, and its place in the loaded order (seq) while the rows are ordered by a field.
// Ids of removed rows are given out again. Also holds the rows as they were loaded, the starting
// point cancelUpdates returns to (sharing their bytes with the stored rows).
//
// The store keeps no order: the data set's orders list the ids (see RowOrder).
#pragma once

#include "platform/dataset/PackedRow.h"

#include <QList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class RowStore
{
public:
    using RowId = quint32;
    static constexpr RowId kUnread = RowId(-1); // a counted place whose row is not read yet

    // The calculated values of a row, made when first read; valid while epoch is the data set's.
    struct CalcCache
    {
        quint64 epoch = 0;
        QList<QVariant> values;
    };

    RowId add(PackedRow data);
    void remove(RowId id);
    // Drops every row, the loaded rows with them, and starts the seq again.
    void clear();
    void reserve(std::size_t rows) { m_rows.reserve(rows); }

    const PackedRow &data(RowId id) const { return m_rows[id].data; }
    // Stores new values in a row; returns the old ones.
    PackedRow replace(RowId id, PackedRow data) { return std::exchange(m_rows[id].data, std::move(data)); }

    // A changed row's calculated values are computed again when next read.
    void dropCalc(RowId id) { m_rows[id].calc.reset(); }
    CalcCache &calcCache(RowId id);

    qint64 seq(RowId id) const { return m_rows[id].seq; }
    void setSeq(RowId id, qint64 seq) { m_rows[id].seq = seq; }
    // The seq for a row that joins the loaded order after the others.
    qint64 takeSeq() { return m_nextSeq++; }
    void setNextSeq(qint64 seq) { m_nextSeq = seq; }

    const std::vector<PackedRow> &loaded() const { return m_loaded; }
    void setLoaded(std::vector<PackedRow> rows) { m_loaded = std::move(rows); }
    void addLoaded(PackedRow row) { m_loaded.push_back(std::move(row)); }
    template <typename It> void addLoaded(It begin, It end) { m_loaded.insert(m_loaded.end(), begin, end); }

private:
    struct Row
    {
        PackedRow data;
        std::unique_ptr<CalcCache> calc;
        qint64 seq = 0;
    };

    std::vector<Row> m_rows;
    std::vector<RowId> m_free;
    qint64 m_nextSeq = 0;
    std::vector<PackedRow> m_loaded;
};

} // namespace platform
