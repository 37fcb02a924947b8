#include "XcbBackdrop.hpp"

#include <QImage>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lumidrop {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

XcbBackdrop::XcbBackdrop(xcb_connection_t* connection, std::uint32_t pixmap, std::uint8_t depth,
                         QSize size, std::uint32_t segment)
    : connection_(connection), pixmap_(pixmap), depth_(depth), size_(size), segment_(segment) {}

XcbBackdrop::~XcbBackdrop() {
    // The server first takes the pick window down and tells the desktop so; letting go of a
    // full-screen segment takes it a while, and done in the same pass it would hold that back.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // A window still showing it keeps the pixmap alive until it goes; the server lets go of
    // the segment once the pixmap is gone.
    xcb_free_pixmap(connection_, pixmap_);
    if (segment_ != 0)
        xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
}

bool XcbBackdrop::showOn(std::uint32_t window) const {
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry || geometry->depth != depth_)
        return false;
    const std::uint32_t background = pixmap_;
    xcb_change_window_attributes(connection_, window, XCB_CW_BACK_PIXMAP, &background);
    xcb_flush(connection_);
    return true;
}

void XcbBackdrop::restore(std::uint32_t window, QRect area) const {
    if (area.isEmpty())
        return;
    xcb_clear_area(connection_, 0, window, static_cast<std::int16_t>(area.x()),
                   static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                   static_cast<std::uint16_t>(area.height()));
    xcb_flush(connection_);
}

void XcbBackdrop::draw(std::uint32_t window, const QImage& image, QPoint at) const {
    if (image.isNull())
        return;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, window, 0, nullptr);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                  static_cast<std::uint16_t>(pixels.width()),
                  static_cast<std::uint16_t>(pixels.height()), static_cast<std::int16_t>(at.x()),
                  static_cast<std::int16_t>(at.y()), 0, depth_,
                  static_cast<std::uint32_t>(pixels.sizeInBytes()), pixels.constBits());
    xcb_free_gc(connection_, gc);
    xcb_flush(connection_);
}

} // namespace lumidrop
