// An hourglass for tests: counts the shows and tells whether it is showing now.
#pragma once

#include "platform/desktop/BusyCursor.h"

#include <functional>

namespace billtest {

class CountingBusyCursor : public platform::BusyCursor
{
public:
    void show() override
    {
        ++m_shows;
        ++m_depth;
    }
    void restore() override
    {
        --m_depth;
        if (m_onRestore)
            m_onRestore();
    }
    int shows() const { return m_shows; }
    bool showing() const { return m_depth > 0; }
    int depth() const { return m_depth; }
    // Called after each restore (a test looks at what is shown then).
    void setOnRestore(std::function<void()> f) { m_onRestore = std::move(f); }

private:
    int m_shows = 0;
    int m_depth = 0;
    std::function<void()> m_onRestore;
};

} // namespace billtest
