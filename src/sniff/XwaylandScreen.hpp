#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// An X11 client inside a Wayland session sees Xwayland, whose root window holds no desktop:
// the screen has to come from the compositor and be laid onto the X11 screen's pixels.
namespace lumidrop {

// Whether the X server is Xwayland: from 23.1 on it has the XWAYLAND extension; before, it
// names every RandR output XWAYLAND<n>, and Qt names its xcb screens after the outputs.
bool isXwaylandServer(bool xwaylandExtension, const QStringList& screenNames);

// Whether the program runs inside a Wayland session, from WAYLAND_DISPLAY and
// XDG_SESSION_TYPE as the session sets them.
bool isWaylandSession(const QString& waylandDisplay, const QString& sessionType);

// The compositor's picture of an output, `device`, on the pixels of the X11 screen that shows
// the same output, `screenPixels`: under a scaled output Xwayland's screen is smaller than the
// output. Each X11 pixel takes the first device pixel that starts inside it, so a pick at an
// X11 pixel gives the colour that pixel shows, the same every time. The same size gives
// `device` itself, without a copy. Opaque RGB32, with `ratio` (Qt's for the screen) set.
QImage onScreenPixels(QImage device, QSize screenPixels, qreal ratio);

} // namespace lumidrop
