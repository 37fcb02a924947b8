#pragma once

#include <stdexcept>
#include <string>

namespace lumidrop {

// A pixel read outside the snapshot: "Invalid horizontal pixel index 1920".
class PixelIndexError : public std::out_of_range {
public:
    PixelIndexError(const char* axis, int index)
        : std::out_of_range("Invalid " + std::string(axis) + " index " + std::to_string(index)) {}
};

} // namespace lumidrop
