#include "XcbShmScreenCapture.hpp"

#include "MappedImage.hpp"
#include "XcbBackdrop.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace lumidrop {

namespace {

// xcb allocates replies and errors with malloc, so they need free() rather than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Finds the screen that DISPLAY names by counting its number down along the setup's list: ":0.1"
// gives 1, so the first root is passed over and the second returned. An unparsable DISPLAY means
// screen 0, a number past the end gives null. The result belongs to the connection and must not be
// freed.
xcb_screen_t* defaultRoot(xcb_connection_t* connection) {
    char* host = nullptr;
    int display = 0;
    int number = 0;
    if (xcb_parse_display(nullptr, &host, &display, &number) == 0)
        number = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it))
        if (number <= 0)
            return it.data;
    return nullptr;
}

// True when the root's pixels come as 32-bit little-endian words 0x??RRGGBB: the layout of
// QImage::Format_RGB32. Other layouts are left to Qt's capture, which converts them.
bool rgb32Layout(xcb_connection_t* connection, const xcb_screen_t& root) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || root.root_depth != 24)
        return false;
    // Depth 24 alone does not settle the pixel size: a server may also pack such pixels into 24
    // bits.
    bool bits32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == root.root_depth)
            bits32 = it.data->bits_per_pixel == 32;
    if (!bits32)
        return false;
    // The screen holds only its root visual's id; the colour masks have to be looked up in the
    // lists of visuals per depth.
    for (auto depths = xcb_screen_allowed_depths_iterator(&root); depths.rem > 0;
         xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == root.root_visual)
                return visuals.data->red_mask == 0xFF0000u &&
                       visuals.data->green_mask == 0x00FF00u &&
                       visuals.data->blue_mask == 0x0000FFu;
    return false;
}

// The screen's rectangle on the root window in device pixels: Qt keeps a screen's top-left
// corner in device pixels and scales only its size.
QRect deviceRect(const QScreen& screen, const xcb_screen_t& root) {
    const QRect logical = screen.geometry();
    // Rounding can overshoot the root: 1707 logical pixels at 1.5 are 2560.5, rounded to 2561, on
    // a root 2560 wide. The server refuses to read outside the root, hence the clipping.
    const QSize size = (QSizeF(logical.size()) * screen.devicePixelRatio()).toSize();
    return QRect(logical.topLeft(), size)
        .intersected(QRect(0, 0, root.width_in_pixels, root.height_in_pixels));
}

struct Shared {
    QImage image;
    std::shared_ptr<const XcbBackdrop> backdrop;
};

// The whole capture, or nothing when any step fails.
std::optional<Shared> captureShared(QScreen& screen, XcbShmScreenCapture::ShmVersion& known) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    // The segment travels as a file descriptor, which only a local socket can carry: over TCP
    // (a remote display, ssh forwarding) Qt's capture it is.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                    &length) != 0 ||
        address.ss_family != AF_UNIX)
        return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0)
        return std::nullopt;
    // Memory handed over as a file descriptor needs MIT-SHM 1.2. The server's answer holds for
    // as long as the connection does; asked again, it would cost each sniff a wait.
    if (known.connection != connection) {
        const Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
        known.connection = connection;
        known.fds = version && (version->major_version > 1 ||
                                (version->major_version == 1 && version->minor_version >= 2));
        known.sharedPixmaps = version && version->shared_pixmaps != 0;
        known.pixmapFormat = version ? version->pixmap_format : 0;
    }
    if (!known.fds)
        return std::nullopt;
    xcb_screen_t* root = defaultRoot(connection);
    if (root == nullptr || !rgb32Layout(connection, *root))
        return std::nullopt;
    const QRect rect = deviceRect(screen, *root);
    if (rect.isEmpty())
        return std::nullopt;

    const std::size_t stride = static_cast<std::size_t>(rect.width()) * 4;
    const std::size_t size = stride * static_cast<std::size_t>(rect.height());
    const int fd = memfd_create("lumidrop-snapshot", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    void* data = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0)
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return std::nullopt;
    }

    // The segment goes to the server; xcb closes our descriptor once it is sent.
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    const Reply<xcb_generic_error_t> attachError(
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 0)));
    if (attachError) {
        munmap(data, size);
        return std::nullopt;
    }

    const auto width = static_cast<std::uint16_t>(rect.width());
    const auto height = static_cast<std::uint16_t>(rect.height());
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, root->root, static_cast<std::int16_t>(rect.x()),
                          static_cast<std::int16_t>(rect.y()), width, height, ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        &error));
    std::free(error);
    if (!reply) {
        xcb_shm_detach(connection, segment);
        xcb_flush(connection);
        munmap(data, size);
        return std::nullopt;
    }

    // The pick window's background: the segment itself where the server makes pixmaps of
    // shared memory, else one copy inside the server.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    std::shared_ptr<const XcbBackdrop> backdrop;
    if (known.sharedPixmaps && known.pixmapFormat == XCB_IMAGE_FORMAT_Z_PIXMAP) {
        xcb_shm_create_pixmap(connection, pixmap, root->root, width, height, root->root_depth,
                              segment, 0);
        backdrop = std::make_shared<const XcbBackdrop>(connection, pixmap, root->root_depth,
                                                       rect.size(), segment);
    } else {
        xcb_create_pixmap(connection, root->root_depth, pixmap, root->root, width, height);
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, pixmap, 0, nullptr);
        xcb_shm_put_image(connection, pixmap, gc, width, height, 0, 0, width, height, 0, 0,
                          root->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        xcb_free_gc(connection, gc);
        xcb_shm_detach(connection, segment);
        backdrop =
            std::make_shared<const XcbBackdrop>(connection, pixmap, root->root_depth, rect.size());
    }
    xcb_flush(connection);

    QImage image = imageOverMapping(data, size, rect.width(), rect.height(),
                                    static_cast<qsizetype>(stride), QImage::Format_RGB32);
    image.setDevicePixelRatio(screen.devicePixelRatio());
    return Shared{std::move(image), std::move(backdrop)};
}

} // namespace

Snapshot XcbShmScreenCapture::take(QScreen& screen) {
    if (usable_) {
        if (std::optional<Shared> shared = captureShared(screen, version_))
            return Snapshot(std::move(shared->image), std::move(shared->backdrop));
        usable_ = false;
    }
    return Snapshot(fallback_.grab(screen));
}

// Runs the full capture, backdrop included, and passes on only the image.
QImage XcbShmScreenCapture::grab(QScreen& screen) {
    return take(screen).image();
}

} // namespace lumidrop
