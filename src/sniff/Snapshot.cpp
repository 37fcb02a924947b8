#include "Snapshot.hpp"

#include "PixelIndexError.hpp"

namespace lumidrop {

Colour Snapshot::pixel(int column, int row) const {
    if (column < 0 || column >= width())
        throw PixelIndexError("horizontal pixel", column);
    if (row < 0 || row >= height())
        throw PixelIndexError("vertical pixel", row);
    // pixel() widens channels of fewer than 8 bits by repeating their bits.
    const QRgb rgb = image_.pixel(column, row);
    return rgbToColour(static_cast<unsigned>(qRed(rgb)), static_cast<unsigned>(qGreen(rgb)),
                       static_cast<unsigned>(qBlue(rgb)));
}

} // namespace lumidrop
