#pragma once

#include "Snapshot.hpp"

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
    // Throws CaptureError.
    virtual QImage grab(QScreen& screen) = 0;

    // The snapshot of one sniff: the grabbed image, with whatever else the capture leaves for
    // the pick window. Throws CaptureError.
    virtual Snapshot take(QScreen& screen) { return Snapshot(grab(screen)); }
};

} // namespace lumidrop
