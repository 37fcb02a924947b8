#include "ui/ScreenCaptureFactory.hpp"

#include "ui/Platform.hpp"
#include "ui/PortalScreenCapture.hpp"
#include "ui/QtScreenCapture.hpp"

namespace lumidrop {

std::unique_ptr<ScreenCapture> MakeScreenCapture(const QString& platformName) {
    if (IsWaylandPlatform(platformName))
        return std::make_unique<PortalScreenCapture>();
    return std::make_unique<QtScreenCapture>();
}

} // namespace lumidrop
