#include "XwaylandScreen.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumidrop {

namespace {

// The first device pixel starting inside X11 pixel `pixel`, of `screen` X11 pixels over
// `device` device pixels: ceil(pixel * device / screen), in integers so that whole scales
// land exactly on the pixel's corner.
int firstDevicePixel(int pixel, int screen, int device) {
    const std::int64_t start = (static_cast<std::int64_t>(pixel) * device + screen - 1) /
                               static_cast<std::int64_t>(screen);
    return static_cast<int>(std::min<std::int64_t>(start, device - 1));
}

} // namespace

QImage onScreenPixels(QImage device, QSize screenPixels, qreal ratio) {
    if (device.isNull() || screenPixels.isEmpty())
        return {};
    if (device.format() != QImage::Format_RGB32)
        device = device.convertToFormat(QImage::Format_RGB32);
    if (device.size() == screenPixels) {
        // Moved in, so the buffer is unshared and setting the ratio copies nothing.
        device.setDevicePixelRatio(ratio);
        return device;
    }
    const QImage& source = device;
    const int width = screenPixels.width();
    const int height = screenPixels.height();
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = firstDevicePixel(x, width, source.width());
    QImage image(screenPixels, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            source.constScanLine(firstDevicePixel(y, height, source.height())));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace lumidrop
