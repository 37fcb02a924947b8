#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace lumidrop {

// One screen's part of a picture of the whole desktop, such as the desktop portal's screenshot:
// the picture covers the bounding rectangle of all screens, scaled to device pixels.
struct ScreenCrop {
    QRect pixels; // in the picture's pixels
    qreal ratio;  // picture pixels per logical pixel, the snapshot's device pixel ratio
};

// `desktop` and `screen` are the rectangles Qt reports, `screenRatio` the screen's device pixel
// ratio. The scale comes from the picture's width over the desktop's, except where the picture
// shows that the rectangles are already in device pixels.
ScreenCrop cropToScreen(QSize picture, QRect desktop, QRect screen, qreal screenRatio);

} // namespace lumidrop
