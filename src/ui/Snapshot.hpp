#pragma once

#include "colour/Colour.hpp"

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

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    QSize Size() const { return image_.size(); }
    qreal DevicePixelRatio() const { return image_.devicePixelRatio(); }
    const QImage& Image() const { return image_; }
    // The same pixels held by the X server for the pick window to show; null when the capture
    // left none.
    const std::shared_ptr<const XcbBackdrop>& Backdrop() const { return backdrop_; }

    bool Contains(int column, int row) const {
        return column >= 0 && column < Width() && row >= 0 && row < Height();
    }

    // The pixel's colour; throws EPixelIndex outside the image, the column tested first.
    TColor Pixel(int column, int row) const;

private:
    QImage image_;
    std::shared_ptr<const XcbBackdrop> backdrop_;
};

} // namespace lumidrop
