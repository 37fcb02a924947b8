/*
 * Builds the icon from embedded resources: the 16-pixel picture comes from the .ico, the larger
 * ones from separate PNGs.
 */
#include "AppIcon.hpp"

#include <QSize>
#include <QString>

namespace lumidrop {

QIcon appIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/lumidrop.ico"), QSize(16, 16));
    for (const int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/lumidrop-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace lumidrop
