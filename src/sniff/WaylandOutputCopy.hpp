#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace lumidrop {

// Copies one output of a wlroots compositor (sway, Hyprland, river, labwc, Wayfire) with its
// screen copy protocol into shared memory: one frame, at the output's own scale, no file.
// Speaks to the compositor over a connection of its own, so Qt's queues are never touched.
//
// Returns the output's pixels, opaque, in the orientation they have on screen, or a null image
// where that cannot be had: no compositor, no such protocol or output, a rotated output, a
// pixel format it does not know, a refused copy, or no answer within `timeout`. In the usual
// formats the image is the shared memory itself, held until its last copy goes.
// LUMIDROP_HIDE_SCREENCOPY=1 makes it act as if the compositor lacked the protocol, so the
// other way of capturing can be tried on the same desktop.
//
// The output is the one named `outputName`; with `OrOnlyOutput` also the compositor's only
// output whatever its name, for a caller whose screen names are not the compositor's (an X11
// client under Xwayland before 23.1, whose outputs are XWAYLAND0, XWAYLAND1, ...).
enum class OutputMatch { Name, NameOrOnlyOutput };
QImage copyWaylandOutput(const QString& outputName, std::chrono::milliseconds timeout,
                         OutputMatch match = OutputMatch::Name);

// The picture of a frame copied into `pixels`, a writable mapping of `bytes` (at least `stride`
// times the height) that this takes over, in a wl_shm format. XRGB8888 and ARGB8888 become
// the image's own pixels, turned upright and made opaque in place, and are unmapped once the
// last copy of the image goes; XBGR8888 and ABGR8888 are converted and unmapped at once. Any
// other format gives a null image.
QImage outputFrameImage(void* pixels, std::size_t bytes, std::uint32_t shmFormat, QSize size,
                        qsizetype stride, bool yInverted);

} // namespace lumidrop
