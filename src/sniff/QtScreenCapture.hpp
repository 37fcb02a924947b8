#pragma once

#include "ScreenCapture.hpp"

namespace lumidrop {

// Capture through QScreen::grabWindow: works on X11 and Windows, not on Wayland.
class QtScreenCapture : public ScreenCapture {
public:
    QImage grab(QScreen& screen) override;
};

} // namespace lumidrop
