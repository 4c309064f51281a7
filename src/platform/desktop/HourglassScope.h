// Shows the hourglass for a scope and restores the normal cursor when the scope ends, however it
// ends; release() restores it earlier (before a message box, for instance).
#pragma once

#include "platform/desktop/BusyCursor.h"

namespace platform {

class HourglassScope
{
public:
    explicit HourglassScope(BusyCursor &cursor) : m_cursor(&cursor) { m_cursor->show(); }
    ~HourglassScope() { release(); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;

    void release()
    {
        if (m_cursor) {
            BusyCursor *cursor = m_cursor;
            m_cursor = nullptr;
            cursor->restore();
        }
    }

private:
    BusyCursor *m_cursor;
};

} // namespace platform
