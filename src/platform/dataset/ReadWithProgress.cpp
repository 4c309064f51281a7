// The progress of an operation that reads every row.
#include "platform/dataset/ReadWithProgress.h"

#include "platform/core/Abort.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ProgressReport.h"

#include <QScopeGuard>

namespace platform {

namespace {

// Thrown from the report's answer and caught here alone: an Abort of a rule inside the operation
// stays the rule's.
class StoppedByUser : public Abort
{
};

} // namespace

bool readWithProgress(ClientDataSet &dataSet, ProgressReport &report, const QString &label,
                      const std::function<void()> &operation)
{
    bool shown = false;
    dataSet.setReadProgress([&](qint64 read, std::optional<qint64> total) {
        if (!shown) {
            shown = true;
            report.begin(label, total);
        }
        if (!report.advance(read, total))
            throw StoppedByUser();
    });
    const auto done = qScopeGuard([&] {
        dataSet.setReadProgress({});
        if (shown)
            report.end();
    });
    try {
        operation();
    } catch (const StoppedByUser &) {
        return false;
    }
    return true;
}

} // namespace platform
