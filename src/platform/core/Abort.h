// The silent stop: a rule that has told the user why it refuses throws Abort; whatever started the
// operation ends without another message. A field assignment that meets it keeps the field's value.
//
// Abort is deliberately not a std::exception: a handler that catches std::exception to report an
// error (a database failure, a bad file) can never take a silent stop for one and show it.
#pragma once

namespace platform {

class Abort
{
public:
    // For a program's last report only (a worker's exit text); never shown to the clerk.
    static constexpr const char *text() noexcept { return "Operation aborted"; }
};

} // namespace platform
