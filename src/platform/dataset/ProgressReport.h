// How a long read shows its progress and hears that the user wants it stopped, without a widget:
// the desktop shows a progress box (the widget layer's QtProgressReport), tests script it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

class ProgressReport
{
public:
    virtual ~ProgressReport() = default;

    // A long step starts: label says what it does, total how many rows it reads when known.
    virtual void begin(const QString &label, std::optional<qint64> total) = 0;
    // done rows of total are read; false when the user asked to stop.
    virtual bool advance(qint64 done, std::optional<qint64> total) = 0;
    // The step is over (finished or stopped): the progress is no longer shown.
    virtual void end() = 0;
};

} // namespace platform
