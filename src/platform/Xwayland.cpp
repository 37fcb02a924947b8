/*
 * Works out whether Qt's X server is Xwayland and whether the session around the program is a
 * Wayland one. Two functions only judge the values passed to them; the two without parameters
 * gather those values from Qt, the X server and the environment and hand them on.
 */
#include "Xwayland.hpp"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

#ifdef LUMIDROP_X11
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace lumidrop {

namespace {

bool hasXwaylandExtension() {
#ifdef LUMIDROP_X11
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "XWAYLAND";
    // xcb allocates the reply with malloc, hence std::free. No error is asked for, so a failed
    // query gives a null reply and counts as no extension.
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            connection,
            xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply && reply->present != 0;
#else
    return false;
#endif
}

} // namespace

bool isXwaylandServer(bool xwaylandExtension, const QStringList& screenNames) {
    if (xwaylandExtension)
        return true;
    // Anchored at both ends: "XWAYLAND0" matches, "XWAYLAND" and "XWAYLAND0-1" do not.
    static const QRegularExpression xwaylandOutput(QStringLiteral("^XWAYLAND[0-9]+$"));
    return std::any_of(screenNames.begin(), screenNames.end(),
                       [](const QString& name) { return xwaylandOutput.match(name).hasMatch(); });
}

bool isWaylandSession(const QString& waylandDisplay, const QString& sessionType) {
    return !waylandDisplay.isEmpty() || sessionType == QLatin1String("wayland");
}

bool onXwayland() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Runs on the first call that gets past the platform check; screens added or renamed later do
    // not change the answer.
    static const bool xwayland = [] {
        QStringList names;
        for (const QScreen* screen : QGuiApplication::screens())
            names << screen->name();
        return isXwaylandServer(hasXwaylandExtension(), names);
    }();
    return xwayland;
}

bool inWaylandSession() {
    return isWaylandSession(qEnvironmentVariable("WAYLAND_DISPLAY"),
                            qEnvironmentVariable("XDG_SESSION_TYPE"));
}

} // namespace lumidrop
