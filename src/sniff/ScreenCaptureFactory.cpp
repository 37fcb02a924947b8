#include "ScreenCaptureFactory.hpp"

#include "Platform.hpp"
#include "QtScreenCapture.hpp"
#include "Xwayland.hpp"

#include <QScreen>
#ifdef LUMIDROP_XCB_SHM
#include "XcbShmScreenCapture.hpp"
#endif
#ifdef LUMIDROP_DESKTOP_PORTAL
#include "PortalScreenCapture.hpp"
#endif
#ifdef LUMIDROP_HAVE_SCREENCOPY
#include "ScreenCopyCapture.hpp"
#include "WaylandOutputCopy.hpp"
#include "XwaylandScreenCapture.hpp"
#endif

namespace lumidrop {

CaptureKind captureKind(const QString& platformName, bool xwayland, bool waylandSession) {
    if (isWaylandPlatform(platformName))
        return CaptureKind::Wayland;
    if (platformName == QLatin1String("xcb"))
        return xwayland && waylandSession ? CaptureKind::Xwayland : CaptureKind::X11;
    return CaptureKind::Qt;
}

// Without the Linux captures every platform gets Qt's.
std::unique_ptr<ScreenCapture> makeScreenCapture([[maybe_unused]] const QString& platformName) {
#ifdef LUMIDROP_HAVE_SCREENCOPY
    switch (captureKind(platformName, onXwayland(), inWaylandSession())) {
    case CaptureKind::Wayland:
        // wlroots desktops copy the output directly; the portal serves all others.
        return std::make_unique<ScreenCopyCapture>(std::make_unique<PortalScreenCapture>());
    case CaptureKind::Xwayland:
        // Xwayland before 23.1 names its screens XWAYLAND0, ...; the compositor's only output
        // is still this screen, and with several the portal's picture of them all is cut.
        return std::make_unique<XwaylandScreenCapture>(std::make_unique<ScreenCopyCapture>(
            std::make_unique<PortalScreenCapture>(), [](QScreen& screen) {
                return copyWaylandOutput(screen.name(), ScreenCopyCapture::kCopyTimeout,
                                         OutputMatch::NameOrOnlyOutput);
            }));
    case CaptureKind::X11:
        return std::make_unique<XcbShmScreenCapture>();
    case CaptureKind::Qt:
        break;
    }
#endif
    return std::make_unique<QtScreenCapture>();
}

} // namespace lumidrop
