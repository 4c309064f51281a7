// The hourglass: rules ask for it around long work (HourglassScope), the desktop shows it.
// Production uses OverrideBusyCursor; tests count the requests.
#pragma once

namespace platform {

class BusyCursor
{
public:
    virtual ~BusyCursor() = default;

    // Shows the hourglass; calls nest, each show is undone by one restore.
    virtual void show() = 0;
    // Undoes one show; the normal cursor is back when every show is undone.
    virtual void restore() = 0;
};

} // namespace platform
