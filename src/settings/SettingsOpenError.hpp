#pragma once

#include "SettingsError.hpp"

namespace lumidrop {

// A settings file that exists but cannot be read, so nothing it holds is known.
class SettingsOpenError : public SettingsError {
public:
    explicit SettingsOpenError(const std::string& message) : SettingsError(message) {}
};

} // namespace lumidrop
