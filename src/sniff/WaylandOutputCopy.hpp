#pragma once

#include <QImage>
#include <QString>

#include <chrono>

namespace lumidrop {

// Copies one output of a wlroots compositor (sway, Hyprland, river, labwc, Wayfire) with its
// screen copy protocol into shared memory: one frame, at the output's own scale, no file.
// Speaks to the compositor over a connection of its own, so Qt's queues are never touched.
//
// Returns the output's pixels, opaque, in the orientation they have on screen, or a null image
// where that cannot be had: no compositor, no such protocol or output, a rotated output, a
// pixel format it does not know, a refused copy, or no answer within `timeout`.
// LUMIDROP_HIDE_SCREENCOPY=1 makes it act as if the compositor lacked the protocol, so the
// other way of capturing can be tried on the same desktop.
QImage copyWaylandOutput(const QString& outputName, std::chrono::milliseconds timeout);

} // namespace lumidrop
