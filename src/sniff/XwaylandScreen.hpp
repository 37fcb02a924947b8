#pragma once

#include <QImage>
#include <QSize>

// Under Xwayland the screen comes from the compositor and has to be laid onto the X11
// screen's pixels.
namespace lumidrop {

// The compositor's picture of an output, `device`, on the pixels of the X11 screen that shows
// the same output, `screenPixels`: under a scaled output Xwayland's screen is smaller than the
// output. Each X11 pixel takes the first device pixel that starts inside it, so a pick at an
// X11 pixel gives the colour that pixel shows, the same every time. The same size gives
// `device` itself, without a copy. Opaque RGB32, with `ratio` (Qt's for the screen) set.
QImage onScreenPixels(QImage device, QSize screenPixels, qreal ratio);

} // namespace lumidrop
