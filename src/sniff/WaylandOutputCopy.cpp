#include "WaylandOutputCopy.hpp"

#include "MappedImage.hpp"

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lumidrop {

namespace {

using Clock = std::chrono::steady_clock;

struct Output {
    wl_output* proxy = nullptr;
    std::string name;
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

struct Globals {
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    uint32_t managerVersion = 0;
    std::vector<std::unique_ptr<Output>> outputs;
    bool hideScreenCopy = false;
};

struct Frame {
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool offered = false;   // a shared-memory buffer was described
    bool described = false; // every buffer kind was described (version 3)
    uint32_t flags = 0;
    bool ready = false;
    bool failed = false;
};

// The connection and every object made on it, released in reverse order however the copy ends.
class Session {
public:
    ~Session() {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (pool)
            wl_shm_pool_destroy(pool);
        if (pixels != MAP_FAILED)
            munmap(pixels, bytes);
        if (fd >= 0)
            close(fd);
        if (frame)
            zwlr_screencopy_frame_v1_destroy(frame);
        for (const auto& output : globals.outputs) {
            if (wl_output_get_version(output->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(output->proxy);
            else
                wl_output_destroy(output->proxy);
        }
        if (globals.manager)
            zwlr_screencopy_manager_v1_destroy(globals.manager);
        if (globals.shm)
            wl_shm_destroy(globals.shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    Globals globals;
    zwlr_screencopy_frame_v1* frame = nullptr;
    int fd = -1;
    void* pixels = MAP_FAILED;
    size_t bytes = 0;
    wl_shm_pool* pool = nullptr;
    wl_buffer* buffer = nullptr;
};

// ---- Listeners ------------------------------------------------------------------------------

void outputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
    static_cast<Output*>(data)->transform = transform;
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
void outputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->name = name;
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputDescription};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view which(interface);
    if (which == wl_shm_interface.name) {
        globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == zwlr_screencopy_manager_v1_interface.name && !globals.hideScreenCopy) {
        globals.managerVersion = std::min<uint32_t>(version, 3);
        globals.manager = static_cast<zwlr_screencopy_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_screencopy_manager_v1_interface, globals.managerVersion));
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        // Version 4 names the output as the compositor and Qt's screens do.
        output->proxy = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 4)));
        wl_output_add_listener(output->proxy, &kOutputListener, output.get());
        globals.outputs.push_back(std::move(output));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

void frameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
                 uint32_t height, uint32_t stride) {
    auto& frame = *static_cast<Frame*>(data);
    frame.format = format;
    frame.width = width;
    frame.height = height;
    frame.stride = stride;
    frame.offered = true;
}
void frameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Frame*>(data)->flags = flags;
}
void frameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    static_cast<Frame*>(data)->ready = true;
}
void frameFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Frame*>(data)->failed = true;
}
void frameDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void frameDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void frameBufferDone(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Frame*>(data)->described = true;
}
const zwlr_screencopy_frame_v1_listener kFrameListener = {
    frameBuffer, frameFlags, frameReady, frameFailed, frameDamage, frameDmabuf, frameBufferDone};

void syncDone(void* data, wl_callback*, uint32_t) {
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener kSyncListener = {syncDone};

// ---- Waiting --------------------------------------------------------------------------------

// Reads and dispatches events until `done` holds; false on a broken connection, a protocol
// error or the deadline.
bool dispatchUntil(wl_display* display, Clock::time_point deadline,
                   const std::function<bool()>& done) {
    while (!done()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        if (done()) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled <= 0) {
            wl_display_cancel_read(display);
            if (polled < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return wl_display_get_error(display) == 0;
}

bool roundtrip(wl_display* display, Clock::time_point deadline) {
    bool synced = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &synced);
    const bool ok = dispatchUntil(display, deadline, [&] { return synced; });
    wl_callback_destroy(callback);
    return ok;
}

// Shared-memory formats whose 32-bit words have the byte order of QImage::Format_RGB32.
bool rgb32Order(uint32_t shmFormat) {
    return shmFormat == WL_SHM_FORMAT_XRGB8888 || shmFormat == WL_SHM_FORMAT_ARGB8888;
}
// Those, and the ones with the byte order of QImage::Format_RGBA8888.
bool knownFormat(uint32_t shmFormat) {
    return rgb32Order(shmFormat) || shmFormat == WL_SHM_FORMAT_XBGR8888 ||
           shmFormat == WL_SHM_FORMAT_ABGR8888;
}

void flipRows(uchar* pixels, int height, qsizetype stride) {
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uchar* upper = pixels + top * stride;
        std::swap_ranges(upper, upper + stride, pixels + bottom * stride);
    }
}

// QImage's RGB32 wants 0xff in the top byte: painting copies that byte as it is, and onto a
// backing store with alpha the compositor would blend the window with what lies under it.
// Compositors mostly write 0xff there already, so a line is only written where it is not.
void makeOpaque(uchar* pixels, int width, int height, qsizetype stride) {
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        std::uint32_t all = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if ((all & 0xff000000u) != 0xff000000u) {
            for (int x = 0; x < width; ++x)
                line[x] |= 0xff000000u;
        }
    }
}

Output* findOutput(const Globals& globals, const QString& name, OutputMatch match) {
    const std::string wanted = name.toStdString();
    for (const auto& output : globals.outputs) {
        if (output->name == wanted)
            return output.get();
    }
    // A compositor older than wl_output 4 names no output; with only one, there is no doubt.
    if (globals.outputs.size() == 1 &&
        (globals.outputs.front()->name.empty() || match == OutputMatch::NameOrOnlyOutput))
        return globals.outputs.front().get();
    return nullptr;
}

int sharedMemory(size_t bytes) {
    const int fd = memfd_create("lumidrop-screen", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (ftruncate(fd, static_cast<off_t>(bytes)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QImage copyWaylandOutput(const QString& outputName, std::chrono::milliseconds timeout,
                         OutputMatch match) {
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    // Shared-memory formats are little-endian words; no QImage format reads them here.
    return {};
#endif
    const auto deadline = Clock::now() + timeout;
    Session session;
    session.display = wl_display_connect(nullptr);
    if (!session.display)
        return {};
    const char* hide = std::getenv("LUMIDROP_HIDE_SCREENCOPY");
    session.globals.hideScreenCopy = hide && std::strcmp(hide, "1") == 0;
    session.registry = wl_display_get_registry(session.display);
    wl_registry_add_listener(session.registry, &kRegistryListener, &session.globals);
    // The globals, then what each output says about itself.
    if (!roundtrip(session.display, deadline) || !roundtrip(session.display, deadline))
        return {};
    const Globals& globals = session.globals;
    if (!globals.shm || !globals.manager)
        return {};
    const Output* output = findOutput(globals, outputName, match);
    // The copy comes in the output's own orientation; a turned output is left to others.
    if (!output || output->transform != WL_OUTPUT_TRANSFORM_NORMAL)
        return {};

    Frame frame;
    // No cursor in the copy: the frozen screen shows the pointer as the pick window's cursor.
    session.frame = zwlr_screencopy_manager_v1_capture_output(globals.manager, 0, output->proxy);
    zwlr_screencopy_frame_v1_add_listener(session.frame, &kFrameListener, &frame);
    const bool listsAll = globals.managerVersion >= 3;
    if (!dispatchUntil(session.display, deadline, [&] {
            return frame.failed || (frame.offered && (!listsAll || frame.described));
        }))
        return {};
    if (frame.failed || !frame.offered)
        return {};
    if (!knownFormat(frame.format) || frame.width == 0 || frame.height == 0 ||
        frame.width > 32768 || frame.height > 32768 || frame.stride < frame.width * 4)
        return {};

    session.bytes = static_cast<size_t>(frame.stride) * frame.height;
    session.fd = sharedMemory(session.bytes);
    if (session.fd < 0)
        return {};
    session.pixels =
        mmap(nullptr, session.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, session.fd, 0);
    if (session.pixels == MAP_FAILED)
        return {};
    session.pool = wl_shm_create_pool(globals.shm, session.fd, static_cast<int32_t>(session.bytes));
    session.buffer = wl_shm_pool_create_buffer(session.pool, 0, static_cast<int32_t>(frame.width),
                                               static_cast<int32_t>(frame.height),
                                               static_cast<int32_t>(frame.stride), frame.format);
    zwlr_screencopy_frame_v1_copy(session.frame, session.buffer);
    // The compositor waits for its next output frame before it copies. Meanwhile the memory
    // gets its pages here, which spares it a page fault and the page's allocation at every page
    // it writes; should that fail, it allocates them as it writes.
    wl_display_flush(session.display);
    fallocate(session.fd, 0, 0, static_cast<off_t>(session.bytes));
    if (!dispatchUntil(session.display, deadline, [&] { return frame.ready || frame.failed; }) ||
        frame.failed)
        return {};

    return outputFrameImage(std::exchange(session.pixels, MAP_FAILED), session.bytes, frame.format,
                            QSize(static_cast<int>(frame.width), static_cast<int>(frame.height)),
                            static_cast<qsizetype>(frame.stride),
                            (frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0);
}

QImage outputFrameImage(void* pixels, std::size_t bytes, std::uint32_t shmFormat, QSize size,
                        qsizetype stride, bool yInverted) {
    auto* bits = static_cast<uchar*>(pixels);
    const int width = size.width();
    const int height = size.height();
    if (!knownFormat(shmFormat) || width <= 0 || height <= 0 || stride < qsizetype{width} * 4 ||
        bytes < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) {
        munmap(pixels, bytes);
        return {};
    }
    if (yInverted)
        flipRows(bits, height, stride);
    if (rgb32Order(shmFormat)) {
        // The alpha byte, if any, says nothing about what the screen shows.
        makeOpaque(bits, width, height, stride);
        return imageOverMapping(pixels, bytes, width, height, stride, QImage::Format_RGB32);
    }
    // Converting makes the image's own copy, opaque, before the memory goes.
    QImage image = QImage(bits, width, height, stride, QImage::Format_RGBA8888)
                       .convertToFormat(QImage::Format_RGB32);
    munmap(pixels, bytes);
    return image;
}

} // namespace lumidrop
