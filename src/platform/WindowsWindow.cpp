#include "WindowsWindow.hpp"

#include <QWidget>

#ifdef _WIN32
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>

#include <windows.h>
#endif

namespace lumidrop {

#ifdef _WIN32

void coverScreenExactly(QWidget* window, const QScreen* screen) {
    // Under the offscreen platform of the tests a window id is no window handle.
    if (screen == nullptr || QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    // Qt keeps a screen's top left corner in device pixels when it scales the desktop.
    const QPoint origin = screen->geometry().topLeft();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{origin.x(), origin.y()}, MONITOR_DEFAULTTONEAREST),
                         &monitor))
        return;
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT now{};
    if (GetWindowRect(hwnd, &now) && EqualRect(&now, &monitor.rcMonitor))
        return;
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

void paintPastBackingStore(QWidget* window, const QImage& image) {
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    RECT client{};
    if (!GetClientRect(hwnd, &client))
        return;
    // The store's size as Qt makes it: each logical length times the ratio, rounded.
    const QSize store = window->size() * window->devicePixelRatio();
    const QRect device(0, 0, client.right, client.bottom);
    const QRegion past = QRegion(device.intersected(image.rect())) - QRect(QPoint(0, 0), store);
    if (past.isEmpty())
        return;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr)
        return;
    for (const QRect& part : past) {
        const QImage pixels = image.copy(part).convertToFormat(QImage::Format_RGB32);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = pixels.width();
        info.bmiHeader.biHeight = -pixels.height(); // top row first, as in the image
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, part.x(), part.y(), part.width(), part.height(), 0, 0, pixels.width(),
                      pixels.height(), pixels.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    ReleaseDC(hwnd, dc);
}

#else

void coverScreenExactly(QWidget*, const QScreen*) {}
void paintPastBackingStore(QWidget*, const QImage&) {}

#endif

} // namespace lumidrop
