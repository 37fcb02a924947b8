#include "XwaylandScreenCapture.hpp"

#include "CaptureError.hpp"
#include "XwaylandScreen.hpp"

#include <QScreen>

namespace lumidrop {

XwaylandScreenCapture::XwaylandScreenCapture(std::unique_ptr<ScreenCapture> wayland)
    : wayland_(std::move(wayland)) {}

QImage XwaylandScreenCapture::grab(QScreen& screen) {
    // Qt's xcb screen is logical only in its size; times its ratio it is the X11 screen's.
    const qreal ratio = screen.devicePixelRatio();
    const QSize pixels = (QSizeF(screen.geometry().size()) * ratio).toSize();
    QImage image = onScreenPixels(wayland_->grab(screen), pixels, ratio);
    if (image.isNull())
        throw CaptureError("Failed to get raw image from device");
    return image;
}

} // namespace lumidrop
