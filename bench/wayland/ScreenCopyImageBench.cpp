// The Wayland screen copy's own share of a sniff once the compositor has answered: a frame in a
// memfd, written through another mapping as the compositor writes it, turned into the
// snapshot's image by OutputFrameImage (the mapping read for the first time, so its page faults
// count). Beside it, a conversion of the same memory into an image of its own, which is what a
// copy of the frame would cost. Prints medians in ms; never fails on them.
//
//   opaque: XRGB8888 with 0xff in every top byte, as sway writes it (the lines are only read)
//   stray alpha: the top bytes 0, every line made opaque in place
//   copy: QImage::convertToFormat of the mapped frame into a new RGB32 image
//
// Usage: screen_copy_image_bench [RUNS]   (default 21)
#include "Timing.hpp"

#include "WaylandOutputCopy.hpp"

#include <wayland-client-protocol.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Frame {
    int fd = -1;
    void* pixels = nullptr;
    std::size_t bytes = 0;
};

// A memfd holding the frame, written through a mapping of its own that is gone again, and a
// fresh mapping of it that nothing has read yet; a null mapping when any step fails.
Frame WrittenFrame(int width, int height, std::uint8_t topByte) {
    Frame frame;
    frame.bytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
    frame.fd = memfd_create("screen-copy-bench", MFD_CLOEXEC);
    if (frame.fd < 0 || ftruncate(frame.fd, static_cast<off_t>(frame.bytes)) < 0)
        return frame;
    void* writer = mmap(nullptr, frame.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, frame.fd, 0);
    if (writer == MAP_FAILED)
        return frame;
    auto* words = static_cast<std::uint32_t*>(writer);
    const std::uint32_t top = static_cast<std::uint32_t>(topByte) << 24;
    for (std::size_t i = 0; i < frame.bytes / 4; ++i)
        words[i] = top | static_cast<std::uint32_t>(i * 2654435761u & 0xffffffu);
    munmap(writer, frame.bytes);
    void* reader = mmap(nullptr, frame.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, frame.fd, 0);
    if (reader != MAP_FAILED)
        frame.pixels = reader;
    return frame;
}

// One timed turn of the frame into an image; negative when the frame could not be made.
double Turn(int width, int height, std::uint8_t topByte, bool copy) {
    Frame frame = WrittenFrame(width, height, topByte);
    if (!frame.pixels) {
        if (frame.fd >= 0)
            close(frame.fd);
        return -1;
    }
    const qsizetype stride = qsizetype{width} * 4;
    double elapsed = 0;
    if (copy) {
        const double start = bench::nowMs();
        const QImage image = QImage(static_cast<const uchar*>(frame.pixels), width, height, stride,
                                    QImage::Format_ARGB32)
                                 .convertToFormat(QImage::Format_RGB32);
        elapsed = bench::nowMs() - start;
        munmap(frame.pixels, frame.bytes);
    } else {
        const double start = bench::nowMs();
        const QImage image = lumidrop::outputFrameImage(
            frame.pixels, frame.bytes, WL_SHM_FORMAT_XRGB8888, QSize(width, height), stride, false);
        elapsed = bench::nowMs() - start;
    }
    close(frame.fd);
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const struct {
        const char* name;
        std::uint8_t topByte;
        bool copy;
    } ways[] = {{"opaque", 0xff, false}, {"stray_alpha", 0x00, false}, {"copy", 0xff, true}};
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        std::printf("%dx%d, %d runs each, medians in ms:\n", size.width(), size.height(), runs);
        for (const auto& way : ways) {
            std::vector<double> times;
            for (int run = 0; run < runs; ++run) {
                const double ms = Turn(size.width(), size.height(), way.topByte, way.copy);
                if (ms >= 0)
                    times.push_back(ms);
            }
            std::printf("  %-12s %7.2f  (n=%zu)\n", way.name, bench::median(times), times.size());
        }
    }
    return 0;
}
