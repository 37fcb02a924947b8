#pragma once

#include <QImage>

#include <cstddef>

namespace lumidrop {

// An image over `size` bytes of shared memory mapped at `data` (a snapshot a display server
// wrote), which it takes over: the memory is unmapped when the image's last copy goes, or at
// once when Qt makes no image of it.
QImage imageOverMapping(void* data, std::size_t size, int width, int height, qsizetype stride,
                        QImage::Format format);

} // namespace lumidrop
