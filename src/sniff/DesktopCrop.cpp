#include "DesktopCrop.hpp"

#include <cmath>

namespace lumidrop {

namespace {

int scaled(int logical, qreal ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}

} // namespace

ScreenCrop cropToScreen(QSize picture, QRect desktop, QRect screen, qreal screenRatio) {
    if (desktop.isEmpty() || picture.isEmpty())
        return {QRect(), 1};
    const qreal ratio = static_cast<qreal>(picture.width()) / desktop.width();
    const qreal ratioY = static_cast<qreal>(picture.height()) / desktop.height();
    // Mutter lays monitors out in device pixels unless fractional scaling is on, and Qt takes
    // that layout for logical: the picture then has exactly the desktop's size although the
    // screen is scaled. Its pixels are the screen's own, at the screen's ratio.
    if (picture == desktop.size() && screenRatio > 1) {
        const QRect pixels = screen.translated(-desktop.topLeft()) & QRect(QPoint(0, 0), picture);
        return {pixels, screenRatio};
    }
    const QPoint offset = screen.topLeft() - desktop.topLeft();
    // Both edges are rounded, not the size, so neighbouring screens share no pixel and leave
    // none out.
    const QPoint topLeft(scaled(offset.x(), ratio), scaled(offset.y(), ratioY));
    const QPoint end(scaled(offset.x() + screen.width(), ratio),
                     scaled(offset.y() + screen.height(), ratioY));
    const QRect pixels = QRect(topLeft, end - QPoint(1, 1)) & QRect(QPoint(0, 0), picture);
    return {pixels, ratio};
}

} // namespace lumidrop
