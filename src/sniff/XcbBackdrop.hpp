#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

class QImage;
struct xcb_connection_t;

namespace lumidrop {

// The snapshot as an X pixmap of the screen's depth: the shared-memory segment itself where the
// server can make pixmaps of one, else the server's own copy. Set as the pick window's
// background, the server paints the window from it by itself: the full-screen picture never
// passes through a client-side backing store. Owns the pixmap and, when given one, the
// segment's attachment to the server.
class XcbBackdrop {
public:
    XcbBackdrop(xcb_connection_t* connection, std::uint32_t pixmap, std::uint8_t depth, QSize size,
                std::uint32_t segment = 0);
    ~XcbBackdrop();
    XcbBackdrop(const XcbBackdrop&) = delete;
    XcbBackdrop& operator=(const XcbBackdrop&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    std::uint32_t pixmap() const { return pixmap_; }
    QSize size() const { return size_; }

    // Makes the pixmap the window's background; false when the window cannot take it (another
    // depth). The window must be as large as the pixmap, its origin on the pixmap's.
    bool showOn(std::uint32_t window) const;
    // Repaints part of the window from the pixmap, in device pixels.
    void restore(std::uint32_t window, QRect area) const;
    // Draws an image (RGB32, device pixels) onto the window at a device position.
    void draw(std::uint32_t window, const QImage& image, QPoint at) const;

private:
    xcb_connection_t* connection_;
    std::uint32_t pixmap_;
    std::uint8_t depth_;
    QSize size_;
    std::uint32_t segment_;
};

} // namespace lumidrop
