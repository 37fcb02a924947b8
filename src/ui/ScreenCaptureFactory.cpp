/*
 * Picks the capture class by Qt's platform name, with Qt's own capture for names not matched
 * before.
 */
#include "ui/ScreenCaptureFactory.hpp"

#include "ui/Platform.hpp"
#include "ui/PortalScreenCapture.hpp"
#include "ui/QtScreenCapture.hpp"
#ifdef LUMIDROP_XCB_SHM
#include "ui/XcbShmScreenCapture.hpp"
#endif

namespace lumidrop {

std::unique_ptr<ScreenCapture> MakeScreenCapture(const QString& platformName) {
    if (IsWaylandPlatform(platformName))
        return std::make_unique<PortalScreenCapture>();
#ifdef LUMIDROP_XCB_SHM
    // No test for the extension is needed: the class itself falls back to Qt's capture.
    if (platformName == QLatin1String("xcb"))
        return std::make_unique<XcbShmScreenCapture>();
#endif
    return std::make_unique<QtScreenCapture>();
}

} // namespace lumidrop
