#pragma once

#include <stdexcept>
#include <string>

namespace lumidrop {

// A settings file that cannot be read, parsed or written; what() is the message the user sees.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lumidrop
