#pragma once

class QImage;
class QScreen;
class QWidget;

namespace lumidrop {

// What window managers need to be told beyond Qt's own hints. Each call does nothing off X11.

// Keeps a window out of every taskbar and pager. Call it while the window is not mapped: window
// managers read the state at the map only.
void keepOutOfTaskbar(QWidget* window);

// Asks the window manager to put a full-screen window on the given screen, with a move there:
// some first choose the pointer's screen. Call it once the window is mapped.
void keepFullScreenOn(QWidget* window, const QScreen* screen);

// Takes resizing and maximising off the window manager's list for a window of fixed size: Qt's
// Motif hints offer both, and some window managers follow them over the fixed size hints.
void forbidResize(QWidget* window);

// Paints the widget now and waits until the X server has drawn it, on a composited desktop
// until the screen shows it, for at most a few frames. False when the screen did not come to
// show it.
bool drawOnScreenNow(QWidget* widget);

// Whether an image of the screen, its first pixel at the screen's top left corner, shows the
// widget as it last drew itself. A compositor can put up one more frame of the widget's old look
// after the screen first showed the new one. True wherever that cannot be told.
bool showsAsDrawn(const QImage& screenImage, const QScreen* screen, QWidget* widget);

} // namespace lumidrop
