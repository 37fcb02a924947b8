#pragma once

#include <QImage>

class QScreen;

namespace lumidrop {

// Copies one screen into an image. Kept apart from the pick window so that another way of
// capturing (the desktop portal on Wayland) can stand beside the Qt one, and tests can hand in
// an image of their own.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The whole screen in device pixels, with the screen's device pixel ratio set on the image.
    // Throws ECaptureError.
    virtual QImage Grab(QScreen& screen) = 0;
};

} // namespace lumidrop
