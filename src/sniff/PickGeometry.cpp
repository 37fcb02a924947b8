#include "PickGeometry.hpp"

#include <cmath>

namespace lumidrop {

namespace {

constexpr int kGap = 10;
constexpr int kSide = 50;

// Logical positions are native ones divided by the ratio, so multiplying back lands a hair
// below a pixel's edge as often as on it.
constexpr double kRounding = 1e-6;

int devicePixel(qreal logical, qreal ratio) {
    return static_cast<int>(std::floor(logical * ratio + kRounding));
}

int frameStart(int pointer, int extent) {
    return pointer >= extent / 2.0 ? pointer - kGap - kSide : pointer + kGap;
}

} // namespace

QPoint snapshotPixel(QPointF position, QPointF origin, qreal ratio) {
    const QPointF offset = position - origin;
    return {devicePixel(offset.x(), ratio), devicePixel(offset.y(), ratio)};
}

QRect previewFrame(QPoint pixel, QSize screen) {
    return {frameStart(pixel.x(), screen.width()), frameStart(pixel.y(), screen.height()), kSide,
            kSide};
}

QRect logicalCover(QRect device, qreal ratio) {
    const int left = static_cast<int>(std::floor(device.left() / ratio));
    const int top = static_cast<int>(std::floor(device.top() / ratio));
    const int right = static_cast<int>(std::ceil((device.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((device.bottom() + 1) / ratio));
    return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

} // namespace lumidrop
