#include "XwaylandScreenCapture.hpp"

#include "CaptureError.hpp"
#include "XwaylandScreen.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumidrop {

namespace {

bool hasXwaylandExtension() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "XWAYLAND";
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            connection, xcb_query_extension(connection, std::strlen(name), name), nullptr),
        &std::free);
    return reply && reply->present != 0;
}

} // namespace

XwaylandScreenCapture::XwaylandScreenCapture(std::unique_ptr<ScreenCapture> wayland)
    : wayland_(std::move(wayland)) {}

QImage XwaylandScreenCapture::grab(QScreen& screen) {
    // Qt's xcb screen is logical only in its size; times its ratio it is the X11 screen's.
    const qreal ratio = screen.devicePixelRatio();
    const QSize pixels = (QSizeF(screen.geometry().size()) * ratio).toSize();
    QImage image = onScreenPixels(wayland_->grab(screen), pixels, ratio);
    if (image.isNull())
        throw CaptureError("Failed to get raw image from device");
    return image;
}

bool XwaylandScreenCapture::serverIsXwayland() {
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names << screen->name();
    return isXwaylandServer(hasXwaylandExtension(), names);
}

} // namespace lumidrop
