// Calls companion libraries through QLibrary. Only an absolute path is loaded, so that neither the
// working directory nor a library search path another user can write decides which file runs.
#pragma once

#include "platform/desktop/LibraryCaller.h"

namespace platform {

class QLibraryCaller : public LibraryCaller
{
public:
    void call(const QString &libraryPath, const char *procedure) override;
    std::optional<QString> callMaintenance(const QString &libraryPath) override;
};

} // namespace platform
