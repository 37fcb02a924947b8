#pragma once

#include <stdexcept>

namespace lumidrop {

// A silent abort: it ends the handler that raised it without any message.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

} // namespace lumidrop
