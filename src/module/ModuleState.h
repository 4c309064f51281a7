// The module-wide state: the host context (close callback and its value), the current child bill
// form and the host's objects the module uses between ShowMdiForm and unload.
#pragma once

#include "module/DrovemarleExports.h"

#include <QPointer>
#include <QWidget>
#include <string>

class QApplication;
class QMainWindow;

namespace module {

struct HostContext
{
    DrovemarleCloseCallback callback = nullptr;
    int32_t value = 0;
};

class ModuleState
{
public:
    static ModuleState &instance();

    HostContext context;
    QPointer<QWidget> currentChild; // forgotten by itself when the form is destroyed
    QApplication *hostApplication = nullptr;
    QMainWindow *hostMainWindow = nullptr;
    std::string lastError;

    // Sends the close notification with the context in force now (the latest ShowMdiForm's).
    void notifyClosed() const;
    // At unload: the host's objects are let go without being touched.
    void releaseHostObjects();
};

} // namespace module
