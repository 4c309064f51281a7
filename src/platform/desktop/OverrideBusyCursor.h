// The hourglass of the running module: the application's override cursor. Without a GUI
// application (tools, tests with a core application) nothing is shown.
#pragma once

#include "platform/desktop/BusyCursor.h"

namespace platform {

class OverrideBusyCursor : public BusyCursor
{
public:
    void show() override;
    void restore() override;

private:
    int m_shown = 0; // shows made here that reached the application
};

} // namespace platform
