#pragma once

#include "ScreenCapture.hpp"

#include <memory>

namespace lumidrop {

// Capture for an X11 client inside a Wayland session (Qt on xcb under Xwayland, where the root
// window is black): the compositor's picture of the output, from a Wayland capture of its own,
// laid onto the X11 screen's pixels (onScreenPixels), so that the X11 pick window shows it
// 1:1 and a pick at an X11 pixel gives the colour shown there.
class XwaylandScreenCapture : public ScreenCapture {
public:
    // `wayland`: the screen copy with the portal behind it, or a test's fake.
    explicit XwaylandScreenCapture(std::unique_ptr<ScreenCapture> wayland);

    // Throws CaptureError where the Wayland capture has no picture.
    QImage grab(QScreen& screen) override;

private:
    std::unique_ptr<ScreenCapture> wayland_;
};

} // namespace lumidrop
