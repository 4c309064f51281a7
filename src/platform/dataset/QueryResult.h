// What a data set opens from: the columns of a result and a forward cursor over its rows. The data
// layer implements it over database statements; MemoryResult holds rows in memory. The data set
// pulls rows with next() and never goes back, so a source may fetch them in packets.
#pragma once

#include "platform/dataset/QueryColumn.h"

#include <QVariant>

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
};

} // namespace platform
