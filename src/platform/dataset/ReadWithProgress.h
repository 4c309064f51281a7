// An operation of a data set that may read every row of it (an order by a field, say), with the
// reading shown by a progress report that lets the user stop it.
#pragma once

#include <QString>
#include <functional>

namespace platform {

class ClientDataSet;
class ProgressReport;

// Runs operation with the data set's full reads told to report, shown from the first packet read
// (an operation that reads nothing shows nothing). Returns false when the user stopped the read:
// the data set then abandoned the operation as if it had not started (its order and current row
// as before, the rows read so far kept). Anything else operation throws goes on to the caller.
bool readWithProgress(ClientDataSet &dataSet, ProgressReport &report, const QString &label,
                      const std::function<void()> &operation);

} // namespace platform
