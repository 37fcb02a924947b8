#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// Where things fall in the pick window. Everything in device pixels of the snapshot except
// where a name says logical.
namespace lumidrop {

// The snapshot pixel under a pointer at a logical position, for a snapshot whose pixel (0, 0)
// lies at the logical point `origin` and whose device pixel ratio is `ratio`. The result may
// lie outside the snapshot.
QPoint snapshotPixel(QPointF position, QPointF origin, qreal ratio);

// The 50 x 50 preview frame for the pointer on `pixel` of a screen of `screen` size: 10 pixels
// beside the pointer, flipped to the other side from the middle of each axis on.
QRect previewFrame(QPoint pixel, QSize screen);

// The filled inside of a frame, one pixel in from each side.
inline QRect previewFill(QRect frame) {
    return frame.adjusted(1, 1, -1, -1);
}

// The smallest logical rectangle that covers a device rectangle: what to repaint for it.
QRect logicalCover(QRect device, qreal ratio);

} // namespace lumidrop
