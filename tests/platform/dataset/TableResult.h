// A stored table as an engine hands it to a data set reading a long list: rows ID (text "B"
// and six digits) and AMT (the number), ordered by ID descending, read forward, from the end, and
// (where asked for) from any key on. Each cursor sees the table as it is when it reaches a place
// (read committed), so rows another workstation adds or removes meanwhile are seen by reads that
// reach their place later.
#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/QueryResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tabletest {

struct Table
{
    std::vector<int> ids; // descending
    int rowsRead = 0;
    int entries = 0;  // results started in the middle, and counts before a key
    int counts = 0;   // counts of rows: of a result, and before a key
    int searches = 0; // first rows looked for by a column's value
    // IDs rows * 10 down to 10.
    static Table filled(int rows)
    {
        Table table;
        for (int id = rows * 10; id > 0; id -= 10)
            table.ids.push_back(id);
        return table;
    }
    void add(int id) { ids.insert(std::upper_bound(ids.begin(), ids.end(), id, std::greater<int>()), id); }
    void remove(int id) { ids.erase(std::find(ids.begin(), ids.end(), id)); }
};

inline QString idText(int id)
{
    return QStringLiteral("B%1").arg(id, 6, 10, QLatin1Char('0'));
}

// The IDs the table holds, in its order.
inline QStringList storedIds(const Table &table)
{
    QStringList ids;
    for (int i : table.ids)
        ids.append(idText(i));
    return ids;
}

// The IDs of a data set over the table, walked from its first row to its end.
inline QStringList walkedIds(platform::ClientDataSet &ds)
{
    QStringList ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids.append(ds.fieldByName(QStringLiteral("ID"))->asString());
    return ids;
}

// What the table result answers besides its rows.
struct Answers
{
    bool ends = true;    // the count and the reverse
    bool middle = false; // the count before a key and the reads from a key on, or before it
};

// A cursor goes by key: a row added behind it is not seen and one removed ahead of it is not given.
class TableResult : public platform::QueryResult
{
public:
    TableResult(Table &table, bool reverse, bool ends) : TableResult(table, reverse, Answers{ends, false}) {}
    TableResult(Table &table, bool reverse, Answers answers, int last = -1)
        : m_table(table), m_reverse(reverse), m_answers(answers), m_last(last)
    {
    }
    int columnCount() const override { return 2; }
    platform::QueryColumn column(int index) const override
    {
        return index == 0 ? platform::QueryColumn{"ID", platform::FieldType::String, 10}
                          : platform::QueryColumn{"AMT", platform::FieldType::Float, 0};
    }
    bool next() override
    {
        const std::vector<int> &ids = m_table.ids;
        int found = -1;
        for (int id : ids) { // descending
            if (!m_reverse && (m_last < 0 || id < m_last)) {
                found = id;
                break;
            }
            if (m_reverse && (m_last < 0 || id > m_last))
                found = id; // the smallest above m_last is the last one passed
        }
        if (found < 0)
            return false;
        m_last = found;
        ++m_table.rowsRead;
        return true;
    }
    QVariant value(int column) const override
    {
        return column == 0 ? QVariant(idText(m_last)) : QVariant(double(m_last));
    }
    // A result entered at a key counts the rows from there on.
    std::optional<qint64> rowCount() override
    {
        if (!m_answers.ends)
            return std::nullopt;
        ++m_table.counts;
        return qint64(
            std::count_if(m_table.ids.begin(), m_table.ids.end(), [&](int id) { return id < m_from; }));
    }
    std::unique_ptr<QueryResult> reversed() override
    {
        return m_answers.ends && !m_reverse
                   ? std::make_unique<TableResult>(m_table, true, Answers{false, false})
                   : nullptr;
    }
    bool keepsOrder() const override { return true; } // by ID alone

    std::optional<qint64> rowsBefore(const QVariant &key) override
    {
        if (!m_answers.middle)
            return std::nullopt;
        ++m_table.entries;
        ++m_table.counts;
        const int id = idOf(key);
        return qint64(std::count_if(m_table.ids.begin(), m_table.ids.end(), [&](int i) { return i > id; }));
    }
    std::unique_ptr<QueryResult> startingAt(const QVariant &key) override
    {
        if (!m_answers.middle)
            return nullptr;
        ++m_table.entries;
        auto from = std::make_unique<TableResult>(m_table, false, m_answers, idOf(key) + 1);
        from->m_from = idOf(key) + 1;
        return from;
    }
    std::unique_ptr<QueryResult> endingBefore(const QVariant &key) override
    {
        if (!m_answers.middle)
            return nullptr;
        ++m_table.entries;
        return std::make_unique<TableResult>(m_table, true, Answers{false, false}, idOf(key));
    }

    std::optional<QVariant> firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                          bool caseInsensitive) override
    {
        if (!m_answers.middle)
            return std::nullopt;
        ++m_table.searches;
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (int id : m_table.ids) {
            const bool match = column == QLatin1String("AMT")
                                   ? double(id) == value.toDouble()
                                   : (prefix ? idText(id).startsWith(value.toString(), cs)
                                             : idText(id).compare(value.toString(), cs) == 0);
            if (match)
                return QVariant(idText(id));
        }
        return QVariant();
    }

private:
    static int idOf(const QVariant &key) { return key.toString().mid(1).toInt(); }

    Table &m_table;
    bool m_reverse;
    Answers m_answers;
    int m_last = -1;
    int m_from = std::numeric_limits<int>::max(); // the rows below it (descending from there)
};

} // namespace tabletest
