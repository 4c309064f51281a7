// The states of a data set: closed, browsing, editing the current row, or inserting a new row.
#pragma once

namespace platform {

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
};

} // namespace platform
