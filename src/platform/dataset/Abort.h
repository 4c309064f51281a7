// The silent stop: a rule that has told the user why it refuses throws Abort; whatever started the
// operation ends without another message. A field assignment that meets it keeps the field's value.
#pragma once

#include <exception>

namespace platform {

class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace platform
