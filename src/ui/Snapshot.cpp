#include "ui/Snapshot.hpp"

#include "ui/EPixelIndex.hpp"

namespace lumidrop {

TColor Snapshot::Pixel(int column, int row) const {
    if (column < 0 || column >= Width())
        throw EPixelIndex("horizontal pixel", column);
    if (row < 0 || row >= Height())
        throw EPixelIndex("vertical pixel", row);
    // pixel() widens channels of fewer than 8 bits by repeating their bits.
    const QRgb rgb = image_.pixel(column, row);
    return RGBToColor(static_cast<unsigned>(qRed(rgb)), static_cast<unsigned>(qGreen(rgb)),
                      static_cast<unsigned>(qBlue(rgb)));
}

} // namespace lumidrop
