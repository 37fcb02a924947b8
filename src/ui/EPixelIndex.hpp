#pragma once

#include <stdexcept>
#include <string>

namespace lumidrop {

// A pixel read outside the snapshot: "Invalid horizontal pixel index 1920".
class EPixelIndex : public std::out_of_range {
public:
    EPixelIndex(const char* axis, int index)
        : std::out_of_range("Invalid " + std::string(axis) + " index " + std::to_string(index)) {}
};

} // namespace lumidrop
