#include "ScreenCaptureFactory.hpp"

#include "Platform.hpp"
#include "QtScreenCapture.hpp"
#ifdef LUMIDROP_XCB_SHM
#include "XcbShmScreenCapture.hpp"
#endif
#ifdef LUMIDROP_DESKTOP_PORTAL
#include "PortalScreenCapture.hpp"
#endif
#ifdef LUMIDROP_HAVE_SCREENCOPY
#include "ScreenCopyCapture.hpp"
#endif

namespace lumidrop {

// Without the Linux captures every platform gets Qt's.
std::unique_ptr<ScreenCapture> makeScreenCapture([[maybe_unused]] const QString& platformName) {
#ifdef LUMIDROP_DESKTOP_PORTAL
    if (isWaylandPlatform(platformName)) {
#ifdef LUMIDROP_HAVE_SCREENCOPY
        // wlroots desktops copy the output directly; the portal serves all others.
        return std::make_unique<ScreenCopyCapture>(std::make_unique<PortalScreenCapture>());
#else
        return std::make_unique<PortalScreenCapture>();
#endif
    }
#endif
#ifdef LUMIDROP_XCB_SHM
    if (platformName == QLatin1String("xcb"))
        return std::make_unique<XcbShmScreenCapture>();
#endif
    return std::make_unique<QtScreenCapture>();
}

} // namespace lumidrop
