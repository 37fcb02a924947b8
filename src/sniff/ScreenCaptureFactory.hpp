#pragma once

#include "ScreenCapture.hpp"

#include <QString>

#include <memory>

namespace lumidrop {

// The capture that works on the platform Qt names: under Wayland, where Qt's grabWindow gives
// nothing, the compositor's screen copy where it has one and the desktop portal otherwise;
// shared memory on X11 (Qt's capture where the server offers none); Qt's own capture
// everywhere else.
std::unique_ptr<ScreenCapture> makeScreenCapture(const QString& platformName);

} // namespace lumidrop
