#pragma once

#include "Colour.hpp"

#include <QImage>
#include <QSize>

#include <memory>

namespace lumidrop {

class XcbBackdrop;

// The frozen screen of one sniff, in device pixels. Copies share one image buffer: the pick
// window paints the same pixels that the previews and the pick read.
class Snapshot {
public:
    Snapshot() = default;
    explicit Snapshot(QImage image, std::shared_ptr<const XcbBackdrop> backdrop = {})
        : image_(std::move(image)), backdrop_(std::move(backdrop)) {}

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }
    const QImage& image() const { return image_; }
    // The same pixels held by the X server for the pick window to show; null when the capture
    // left none.
    const std::shared_ptr<const XcbBackdrop>& backdrop() const { return backdrop_; }

    bool contains(int column, int row) const {
        return column >= 0 && column < width() && row >= 0 && row < height();
    }

    // The pixel's colour; throws PixelIndexError outside the image, the column tested first.
    Colour pixel(int column, int row) const;

private:
    QImage image_;
    std::shared_ptr<const XcbBackdrop> backdrop_;
};

} // namespace lumidrop
