#include "XcbCover.hpp"

#include "XcbBackdrop.hpp"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace lumidrop {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

XcbCover::XcbCover(const XcbBackdrop& backdrop, QPoint origin, std::function<void()> exposed)
    : connection_(backdrop.connection()),
      root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root),
      window_(xcb_generate_id(connection_)), exposed_(std::move(exposed)) {
    // The backdrop has the root's depth, and so has a window that copies it from the root.
    const std::uint32_t values[] = {backdrop.pixmap(), 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_,
                      static_cast<std::int16_t>(origin.x()), static_cast<std::int16_t>(origin.y()),
                      static_cast<std::uint16_t>(backdrop.size().width()),
                      static_cast<std::uint16_t>(backdrop.size().height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0, 0, nullptr);
    // Every change in the stacking of the root's children, beside what Qt selects on the root.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, root_),
                                        nullptr));
    if (attributes)
        rootEvents_ = attributes->your_event_mask;
    const std::uint32_t events = rootEvents_ | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
}

XcbCover::~XcbCover() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents_);
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
}

bool XcbCover::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
        // The last of a series: the server has put the backdrop back everywhere it will.
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (expose->window == window_ && expose->count == 0)
            exposed_();
        break;
    }
    case XCB_MAP_NOTIFY: {
        // A window made after the cover lies above it.
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == root_ && map->window != window_ && shows(map->window))
            raise();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->event == root_ && configure->above_sibling == window_ &&
            shows(configure->window))
            raise();
        break;
    }
    default:
        break;
    }
    return false;
}

// Input-only windows show nothing: window managers keep theirs on the screen's edges above
// everything, and raising the cover over them again and again would only trade places.
bool XcbCover::shows(std::uint32_t window) const {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                        nullptr));
    return attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

void XcbCover::unmapBelow(std::uint32_t window) const {
    xcb_unmap_window(connection_, window);
}

void XcbCover::raise() const {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection_);
}

} // namespace lumidrop
