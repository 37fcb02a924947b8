#include "X11Window.hpp"

#include "Xwayland.hpp"

#include <QImage>
#include <QWidget>

#ifdef LUMIDROP_X11
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#endif

namespace lumidrop {

#ifdef LUMIDROP_X11
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// An atom names the same thing for as long as the server runs, so each is asked for once: a
// sniff would otherwise wait on the server for each of them before its picture shows.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    static std::map<std::pair<xcb_connection_t*, std::string>, xcb_atom_t> known;
    const auto key = std::make_pair(connection, std::string(name));
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0,
                            static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name),
            nullptr),
        &std::free);
    if (!reply)
        return XCB_ATOM_NONE;
    known.emplace(key, reply->atom);
    return reply->atom;
}

// The 32-bit items of a window property, empty when it is not set.
std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

void setProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 xcb_atom_t type, const std::vector<std::uint32_t>& items) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        static_cast<std::uint32_t>(items.size()), items.data());
}

} // namespace

void keepOutOfTaskbar(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    std::vector<std::uint32_t> atoms = property(connection, id, state, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = internAtom(connection, name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    // Qt keeps the states it does not manage itself when it maps the window.
    setProperty(connection, id, state, XCB_ATOM_ATOM, atoms);
    xcb_flush(connection);
}

void keepFullScreenOn(QWidget* window, const QScreen* screen) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || screen == nullptr)
        return;
    // A move onto the screen is what every window manager takes as the choice of it; some
    // (marco, beside another program's always-on-top window) otherwise keep the pointer's.
    // Qt keeps a screen's top left corner in device pixels when it scales the desktop.
    const QPoint origin = screen->geometry().topLeft();
    const std::uint32_t values[] = {static_cast<std::uint32_t>(origin.x()),
                                    static_cast<std::uint32_t>(origin.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

void forbidResize(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    enum : std::uint32_t {
        kFunctions = 1u << 0,
        kDecorations = 1u << 1,
        kFunctionAll = 1u << 0,
        kResize = 1u << 1,
        kMaximize = 1u << 4,
        kDecorationAll = 1u << 0,
        kResizeHandles = 1u << 2,
        kMaximizeButton = 1u << 6,
    };
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t motif = internAtom(connection, "_MOTIF_WM_HINTS");
    std::vector<std::uint32_t> hints = property(connection, id, motif, motif);
    hints.resize(5, 0);
    // With the "all" bit set the other bits name what is taken away.
    if ((hints[0] & kFunctions) == 0) {
        hints[0] |= kFunctions;
        hints[1] = kFunctionAll | kResize | kMaximize;
    } else if ((hints[1] & kFunctionAll) != 0) {
        hints[1] |= kResize | kMaximize;
    } else {
        hints[1] &= ~(kResize | kMaximize);
    }
    if ((hints[0] & kDecorations) != 0) {
        if ((hints[2] & kDecorationAll) != 0)
            hints[2] |= kResizeHandles | kMaximizeButton;
        else
            hints[2] &= ~(kResizeHandles | kMaximizeButton);
    }
    setProperty(connection, id, motif, motif, hints);
    xcb_flush(connection);
}

namespace {

// The pixels of a rectangle of a drawable, in the server's own format.
std::vector<std::uint8_t> pixels(xcb_connection_t* connection, xcb_drawable_t drawable,
                                 QRect rect) {
    const Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                                          static_cast<std::int16_t>(rect.x()),
                                          static_cast<std::int16_t>(rect.y()),
                                          static_cast<std::uint16_t>(rect.width()),
                                          static_cast<std::uint16_t>(rect.height()), ~0u),
                            nullptr),
        &std::free);
    if (!reply)
        return {};
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    return {data, data + xcb_get_image_data_length(reply.get())};
}

// The server answers in order, so the reply also says that every request sent before it has
// been carried out.
bool composited(xcb_connection_t* connection, int screenNumber) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, internAtom(connection, name.c_str())),
            nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Where a widget lies in its window and on the root window, in device pixels, on a composited
// desktop other than Xwayland: only there can the screen show a widget otherwise than it drew
// itself. Xwayland's root window holds no desktop to compare with, though its window manager
// claims to composite.
struct OnScreen {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_window_t window;
    QRect inWindow;
    QRect onRoot;
};

std::optional<OnScreen> composedPlace(QWidget* widget) {
    xcb_connection_t* connection = x11Connection();
    // The question whether a compositor runs is answered after every request sent before it,
    // a repaint too.
    if (connection == nullptr || !composited(connection, 0) || onXwayland())
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QWidget* window = widget->window();
    const qreal ratio = widget->devicePixelRatioF();
    const QRect inWindow(QPointF(widget->mapTo(window, QPoint(0, 0))).toPoint() * ratio,
                         widget->size() * ratio);
    const auto id = static_cast<xcb_window_t>(window->winId());
    const Reply<xcb_translate_coordinates_reply_t> onRootReply(
        xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, id, screen->root,
                                      static_cast<std::int16_t>(inWindow.x()),
                                      static_cast<std::int16_t>(inWindow.y())),
            nullptr),
        &std::free);
    if (!onRootReply)
        return std::nullopt;
    const QRect onRoot(QPoint(onRootReply->dst_x, onRootReply->dst_y), inWindow.size());
    // Partly off the screen there is no telling it; the server would refuse to read it too.
    if (!QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(onRoot))
        return std::nullopt;
    return OnScreen{connection, screen->root, id, inWindow, onRoot};
}

} // namespace

bool drawOnScreenNow(QWidget* widget) {
    widget->repaint();
    const std::optional<OnScreen> place = composedPlace(widget);
    if (!place)
        return true;
    const std::vector<std::uint8_t> drawn =
        pixels(place->connection, place->window, place->inWindow);
    if (drawn.empty())
        return true;
    // A compositor shows the window's new pixels in one of its next frames. A busy machine's
    // compositor can take a few hundred milliseconds; the bound is for a widget something
    // covers, which never matches.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (pixels(place->connection, place->root, place->onRoot) != drawn) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool showsAsDrawn(const QImage& screenImage, const QScreen* screen, QWidget* widget) {
    const std::optional<OnScreen> place = composedPlace(widget);
    if (!place || screenImage.format() != QImage::Format_RGB32)
        return true;
    const std::vector<std::uint8_t> drawn =
        pixels(place->connection, place->window, place->inWindow);
    const QRect inImage = place->onRoot.translated(-screen->geometry().topLeft());
    const auto rowBytes = static_cast<std::size_t>(inImage.width()) * 4;
    if (!screenImage.rect().contains(inImage) ||
        drawn.size() != rowBytes * static_cast<std::size_t>(inImage.height()))
        return true;
    // Both hold a pixel as blue, green, red and a fourth byte that carries nothing.
    for (int row = 0; row < inImage.height(); ++row) {
        const std::uint8_t* shown = screenImage.constScanLine(inImage.y() + row) + inImage.x() * 4;
        const std::uint8_t* own = drawn.data() + static_cast<std::size_t>(row) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            if (!std::equal(shown + i, shown + i + 3, own + i))
                return false;
        }
    }
    return true;
}

#else

void keepOutOfTaskbar(QWidget*) {}
void keepFullScreenOn(QWidget*, const QScreen*) {}
void forbidResize(QWidget*) {}
bool drawOnScreenNow(QWidget* widget) {
    widget->repaint();
    return true;
}

bool showsAsDrawn(const QImage&, const QScreen*, QWidget*) {
    return true;
}

#endif

} // namespace lumidrop
