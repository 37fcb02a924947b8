#pragma once

#include <stdexcept>

namespace lumidrop {

// A silent abort: it ends the handler that raised it without any message.
class AbortError : public std::runtime_error {
public:
    AbortError() : std::runtime_error("Operation aborted") {}
};

} // namespace lumidrop
