#include "MappedImage.hpp"

#include <sys/mman.h>

namespace lumidrop {

namespace {

struct Mapping {
    void* data;
    std::size_t size;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->data, mapping->size);
    delete mapping;
}

} // namespace

QImage imageOverMapping(void* data, std::size_t size, int width, int height, qsizetype stride,
                        QImage::Format format) {
    auto* mapping = new Mapping{data, size};
    // Read-only: a write to the image copies it rather than the memory the server shares.
    QImage image(static_cast<const uchar*>(data), width, height, stride, format, unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

} // namespace lumidrop
