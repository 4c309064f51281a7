// The error of a companion library that cannot be loaded; its message is the one the clerk sees.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class LibraryLoadError : public std::runtime_error
{
public:
    LibraryLoadError() : std::runtime_error("Unable to Load DLL") {}
};

} // namespace platform
