// The four entry points and the error text; every failure is caught here and kept for the host.
#include "module/DrovemarleExports.h"
#include "module/FormLauncher.h"
#include "module/ModuleState.h"
#include "platform/core/Abort.h"

#include <exception>

namespace {

module::ModuleState &state()
{
    return module::ModuleState::instance();
}

template <typename Result, typename Body> Result guarded(Result failure, Body body)
{
    state().lastError.clear();
    try {
        return body();
    } catch (const platform::Abort &) {
        // A rule has told the user why; the host learns only that the call did not complete.
        state().lastError = platform::Abort::text();
    } catch (const std::exception &e) {
        state().lastError = e.what();
    } catch (...) {
        state().lastError = "unknown error";
    }
    if (state().lastError.empty())
        state().lastError = "error";
    return failure;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ActiveForm()
{
    return guarded<int32_t>(0, [] {
        module::FormLauncher::activate();
        return 0;
    });
}

__attribute__((visibility("default"))) int32_t CloseForm()
{
    return guarded<int32_t>(0, [] {
        module::FormLauncher::closeCurrent();
        return 0;
    });
}

__attribute__((visibility("default"))) void *ShowMdiForm(void *application, const char *, const char *,
                                                         DrovemarleCloseCallback callback, int32_t value,
                                                         void *screen, int32_t)
{
    return guarded<void *>(nullptr, [&] {
        return static_cast<void *>(module::FormLauncher::showChild(application, callback, value, screen));
    });
}

__attribute__((visibility("default"))) int32_t ShowForm()
{
    return guarded<int32_t>(0, [] { return module::FormLauncher::showModal() ? int32_t(-1) : int32_t(0); });
}

__attribute__((visibility("default"))) const char *LastErrorText()
{
    return state().lastError.c_str();
}
}
