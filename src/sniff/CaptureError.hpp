#pragma once

#include <stdexcept>
#include <string>

namespace lumidrop {

// The screen could not be copied into a snapshot; what() names the step that failed.
class CaptureError : public std::runtime_error {
public:
    explicit CaptureError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lumidrop
