#pragma once

class QImage;
class QScreen;
class QWidget;

namespace lumidrop {

// Puts a full-screen window exactly over its screen, in device pixels. Qt for Windows sizes a
// full-screen window by the screen's logical size rounded to whole logical pixels, a row or a
// column more or less than the monitor at scales such as 150 % and 175 % (1024 rows at 150 %
// are 682.7 logical ones, which come back as 1025). Call it once the window is shown; it does
// nothing off the Windows platform.
void coverScreenExactly(QWidget* window, const QScreen* screen);

// Paints the device pixels of a window that its backing store does not reach straight onto the
// window, from `image`, which holds the whole window in device pixels. Qt sizes the store by
// the window's logical size rounded to whole logical pixels: at 175 % a 1280-column window is
// 731 logical columns, a store of 1279. Call it after Qt has flushed the store; it does nothing
// off the Windows platform and where the store covers the window.
void paintPastBackingStore(QWidget* window, const QImage& image);

} // namespace lumidrop
