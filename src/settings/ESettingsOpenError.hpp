#pragma once

#include "settings/ESettingsError.hpp"

namespace lumidrop {

// A settings file that exists but cannot be read, so nothing it holds is known.
class ESettingsOpenError : public ESettingsError {
public:
    explicit ESettingsOpenError(const std::string& message) : ESettingsError(message) {}
};

} // namespace lumidrop
