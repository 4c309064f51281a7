// One column of a query result as the data set sees it: name, value type and, for text, the
// width in Big5 bytes (0 when the source does not limit it).
#pragma once

#include "platform/dataset/FieldType.h"

#include <QString>

namespace platform {

struct QueryColumn
{
    QString name;
    FieldType type = FieldType::String;
    int width = 0;
};

} // namespace platform
