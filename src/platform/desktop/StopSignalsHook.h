// The call that follows every database attachment: it reaches StopSignals::reinstate() of the
// program itself, which exports it under this one C name, looked up in the process's global
// scope (the program is searched first). A program that does not handle stop signals exports
// nothing and the call does nothing. Header-only, so that the attachment code needs no link to the
// desktop platform, and the same in every copy of that code the process holds.
#pragma once

#include <dlfcn.h>

namespace platform {

struct StopSignalsHook
{
    static constexpr const char *kSymbol = "platform_reinstate_stop_signals";

    static void afterAttach()
    {
        using Reinstate = void (*)();
        static const auto reinstate = reinterpret_cast<Reinstate>(::dlsym(RTLD_DEFAULT, kSymbol));
        if (reinstate)
            reinstate();
    }
};

} // namespace platform
