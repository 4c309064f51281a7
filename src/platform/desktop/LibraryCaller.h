// How rules call a companion library: loaded for one call by its absolute path, the procedure
// looked up by name and called without arguments, the library unloaded after the call, also when
// the call ended with an error. Production uses QLibraryCaller; tests observe the calls.
//
// The procedures of the suite's libraries:
//   extern "C" void Vantrel(void);           maintenance window, modal
//   extern "C" const char *Ombrace(void);    code created last, UTF-8, may be null
//   extern "C" void Corvelle(void);          purchase-history window, modal
//   extern "C" void ShowDlg(void);           handheld-terminal window, modal
#pragma once

#include <QString>
#include <optional>

namespace platform {

class LibraryCaller
{
public:
    virtual ~LibraryCaller() = default;

    // Calls procedure of the library at libraryPath and returns once it has returned. A procedure
    // the library does not export is not called (as if its window had been closed at once).
    // Throws LibraryLoadError when the library cannot be loaded; errors of the call propagate.
    virtual void call(const QString &libraryPath, const char *procedure) = 0;

    // A maintenance library: when it exports Vantrel, calls Vantrel and then Ombrace and returns
    // Ombrace's text, copied before the library goes (empty for a null text, or when Ombrace is
    // missing). std::nullopt when Vantrel is not exported: nothing was called.
    virtual std::optional<QString> callMaintenance(const QString &libraryPath) = 0;
};

} // namespace platform
