#pragma once

#include <QGuiApplication>
#include <QString>

namespace lumidrop {

// Wayland lets no client read or set the position of its windows, nor read the screen. Qt
// names its Wayland platforms "wayland", "wayland-egl" and so on.
inline bool isWaylandPlatform(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

inline bool onWayland() {
    return isWaylandPlatform(QGuiApplication::platformName());
}

} // namespace lumidrop
