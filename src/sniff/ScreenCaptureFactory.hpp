#pragma once

#include "ScreenCapture.hpp"

#include <QString>

#include <memory>

namespace lumidrop {

// Where a sniff's snapshot comes from.
enum class CaptureKind {
    Wayland,  // a Wayland client: the compositor's screen copy, else the desktop portal
    Xwayland, // an X11 client of Xwayland: the same, over a Wayland connection of its own
    X11,      // an X server that holds the screen: shared memory, else Qt's capture
    Qt,       // everywhere else: Qt's capture
};

// The kind for the platform Qt names, where the X server is Xwayland (`xwayland`) inside a
// Wayland session (`waylandSession`). Xwayland alone is not enough: a rootful Xwayland in a
// window of an X11 desktop holds its screen like any X server.
CaptureKind captureKind(const QString& platformName, bool xwayland, bool waylandSession);

// The capture that works on the platform Qt names: under Wayland, where Qt's grabWindow gives
// nothing, the compositor's screen copy where it has one and the desktop portal otherwise; the
// same for an X11 client under Xwayland, whose root window is black; shared memory on X11
// (Qt's capture where the server offers none); Qt's own capture everywhere else.
std::unique_ptr<ScreenCapture> makeScreenCapture(const QString& platformName);

} // namespace lumidrop
