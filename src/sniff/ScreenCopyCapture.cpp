#include "ScreenCopyCapture.hpp"

#include "WaylandOutputCopy.hpp"

#include <QScreen>

#include <cmath>

namespace lumidrop {

namespace {

QImage copyOwnOutput(QScreen& screen) {
    return copyWaylandOutput(screen.name(), ScreenCopyCapture::kCopyTimeout);
}

// Whether pixels of that size cover a screen of that logical size at one ratio for both
// directions; the compositor rounds the logical size of a fractionally scaled output.
bool coversScreen(QSize pixels, QSize logical, qreal ratio) {
    return logical.width() > 0 && logical.height() > 0 &&
           std::abs(pixels.height() / ratio - logical.height()) < 1.0;
}

} // namespace

ScreenCopyCapture::ScreenCopyCapture(std::unique_ptr<ScreenCapture> fallback, Copier copy)
    : fallback_(std::move(fallback)), copy_(copy ? std::move(copy) : Copier(copyOwnOutput)) {}

QImage ScreenCopyCapture::grab(QScreen& screen) {
    QImage image = copy_(screen);
    const QSize logical = screen.geometry().size();
    if (!image.isNull() && logical.width() > 0) {
        const qreal ratio = static_cast<qreal>(image.width()) / logical.width();
        if (coversScreen(image.size(), logical, ratio)) {
            image.setDevicePixelRatio(ratio);
            return image;
        }
    }
    return fallback_->grab(screen);
}

} // namespace lumidrop
