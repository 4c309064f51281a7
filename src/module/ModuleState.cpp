// The module-wide state and its unload step.
#include "module/ModuleState.h"

namespace module {

ModuleState &ModuleState::instance()
{
    static ModuleState state;
    return state;
}

void ModuleState::notifyClosed() const
{
    if (context.callback)
        context.callback(context.value);
}

void ModuleState::releaseHostObjects()
{
    hostApplication = nullptr;
    hostMainWindow = nullptr;
}

namespace {
// Runs when the library is unloaded: the module stops referring to the host's application and
// main window, so that nothing of its own shutdown reaches them.
struct UnloadHook
{
    UnloadHook() { ModuleState::instance(); } // the state outlives the hook
    ~UnloadHook() { ModuleState::instance().releaseHostObjects(); }
} unloadHook;
} // namespace

} // namespace module
