// What a data set opens from: the columns of a result and a forward cursor over its rows. The data
// layer implements it over database statements; MemoryResult holds rows in memory. The data set
// pulls rows with next() and never goes back, so a source may fetch them in packets.
//
// A source may offer more answers, so that a data set reading in packets can reach the end of a
// long list without reading its middle: how many rows the result holds, the same rows again,
// last first, and whether the order stays from one read to the next; and, for a result ordered by
// its key, the place of a key and the rows on either side of it, so that a locate in the unread
// middle reads from there. None is required; a source without them is read forward only.
#pragma once

#include "platform/dataset/QueryColumn.h"

#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

class QueryResult
{
public:
    virtual ~QueryResult() = default;

    virtual int columnCount() const = 0;
    virtual QueryColumn column(int index) const = 0;
    // Moves to the next row; false when there is none. The first call moves to the first row.
    virtual bool next() = 0;
    // A value of the current row; a null or invalid QVariant is a null value.
    virtual QVariant value(int column) const = 0;

    // The number of rows of the whole result as its source counts them (another workstation may
    // add or remove rows before they are read: the data set corrects the count as it reads).
    // nullopt when the source cannot tell without handing out every row.
    virtual std::optional<qint64> rowCount() { return std::nullopt; }
    // A new result of the same rows in the reverse order, or nullptr when the source cannot give
    // one. Only offered where the order is total, so that a row read from both ends is known by
    // its key fields.
    virtual std::unique_ptr<QueryResult> reversed() { return nullptr; }
    // True when every read of the source gives the rows that stay in the same order (ordered by
    // the data set's key fields alone, say): a row that came after another comes after it again,
    // whatever was added or removed meanwhile. A keyed refresh then looks for its record only as
    // far as the rows that stood around it.
    virtual bool keepsOrder() const { return false; }

    // Entering the rows in the middle, offered only where keepsOrder() holds, so that the order is
    // that of one key field alone; each takes one value of it, which need not be the key of a row.
    // "Before" is in the result's order: in a descending order a greater key comes before.
    //
    // How many rows come before the first row whose key does not come before `key` in the
    // result's order (the place such a row takes), as the source counts them now. nullopt when
    // the source cannot tell without handing out every row.
    virtual std::optional<qint64> rowsBefore(const QVariant &key) { return std::nullopt; }
    // A new result: the rows from the first one whose key does not come before `key`, in this
    // order; nullptr when the source cannot give one.
    virtual std::unique_ptr<QueryResult> startingAt(const QVariant &key) { return nullptr; }
    // A new result: the rows whose key comes before `key`, nearest first (the reverse order);
    // nullptr when the source cannot give one.
    virtual std::unique_ptr<QueryResult> endingBefore(const QVariant &key) { return nullptr; }
    // The key of the first row, in the result's order, whose column holds value (a text compared
    // whole or as a prefix, with or without regard to case), as the source finds it now: a null
    // QVariant when no row does; nullopt when the source cannot search so.
    virtual std::optional<QVariant> firstKeyWhere(const QString &column, const QVariant &value, bool prefix,
                                                  bool caseInsensitive)
    {
        return std::nullopt;
    }
};

} // namespace platform
