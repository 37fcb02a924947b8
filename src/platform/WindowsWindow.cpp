#include "WindowsWindow.hpp"

#include <QWidget>

#ifdef _WIN32
#include <QGuiApplication>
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

#else

void coverScreenExactly(QWidget*, const QScreen*) {}

#endif

} // namespace lumidrop
