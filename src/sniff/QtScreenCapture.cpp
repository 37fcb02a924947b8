#include "QtScreenCapture.hpp"

#include "CaptureError.hpp"

#include <QPixmap>
#include <QScreen>

namespace lumidrop {

QImage QtScreenCapture::grab(QScreen& screen) {
    QImage image;
    {
        // The raster pixmap and its image share one buffer; once the pixmap is gone the image
        // is the snapshot's only copy.
        const QPixmap pixmap = screen.grabWindow(0);
        if (pixmap.isNull())
            throw CaptureError("Failed to get raw image from device");
        image = pixmap.toImage();
    }
    if (image.isNull())
        throw CaptureError("Failed to get raw image from bitmap");
    return image;
}

} // namespace lumidrop
