#pragma once

#include <stdexcept>
#include <string>

namespace lumidrop {

// Raised when text does not read as an integer; what() is the message the user sees.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& text)
        : std::runtime_error("\"" + text + "\" is an invalid integer") {}
};

} // namespace lumidrop
