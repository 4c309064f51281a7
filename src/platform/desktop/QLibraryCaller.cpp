// Loading, calling and unloading a companion library.
#include "platform/desktop/QLibraryCaller.h"

#include "platform/desktop/LibraryLoadError.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

namespace {

using Procedure = void (*)();
using TextProcedure = const char *(*)();

// The library loaded for one call; unloaded when the scope ends, however it ends.
class LoadedLibrary
{
public:
    explicit LoadedLibrary(const QString &path)
    {
        // QLibrary would try name variants and, for a bare name, the loader's search path.
        if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
            throw LibraryLoadError();
        m_library.setFileName(path);
        if (!m_library.load())
            throw LibraryLoadError();
    }
    ~LoadedLibrary() { m_library.unload(); }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    template <typename F> F resolve(const char *name) { return reinterpret_cast<F>(m_library.resolve(name)); }

private:
    QLibrary m_library;
};

} // namespace

void QLibraryCaller::call(const QString &libraryPath, const char *procedure)
{
    LoadedLibrary library(libraryPath);
    if (auto run = library.resolve<Procedure>(procedure))
        run();
}

std::optional<QString> QLibraryCaller::callMaintenance(const QString &libraryPath)
{
    LoadedLibrary library(libraryPath);
    auto vantrel = library.resolve<Procedure>("Vantrel");
    if (!vantrel)
        return std::nullopt;
    auto ombrace = library.resolve<TextProcedure>("Ombrace");
    vantrel();
    // A library without Ombrace reports no code rather than an old one.
    const char *text = ombrace ? ombrace() : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace platform
