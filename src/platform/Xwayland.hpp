#pragma once

#include <QString>
#include <QStringList>

// An X11 client inside a Wayland session sees Xwayland, whose root window holds no desktop.
namespace lumidrop {

// Whether the X server is Xwayland: from 23.1 on it has the XWAYLAND extension; before, it
// names every RandR output XWAYLAND<n>, and Qt names its xcb screens after the outputs.
bool isXwaylandServer(bool xwaylandExtension, const QStringList& screenNames);

// Whether the program runs inside a Wayland session, from WAYLAND_DISPLAY and
// XDG_SESSION_TYPE as the session sets them.
bool isWaylandSession(const QString& waylandDisplay, const QString& sessionType);

// Whether Qt runs on xcb and its X server is Xwayland; asked of the server once.
bool onXwayland();

// Whether the program's own environment is a Wayland session's.
bool inWaylandSession();

} // namespace lumidrop
