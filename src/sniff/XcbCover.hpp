#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

namespace lumidrop {

class XcbBackdrop;

// A window of the backdrop's size at a root position that shows the backdrop and bypasses the
// window manager: no window manager places or stacks it, so it lies above every window it
// manages, panels and other programs' always-on-top windows included, which some window
// managers keep above full-screen windows. Whenever another window that shows anything comes
// above it (mapped, or stacked there by the window manager or its program), it goes on top
// again. It takes no input (an empty input shape): pointer events go to the window under it,
// the pick window, as if it were not there. What is drawn on it over the backdrop goes where
// another window covers it for a moment, and the server puts the backdrop back when it is
// uncovered: `exposed` draws it again then.
class XcbCover : public QAbstractNativeEventFilter {
public:
    XcbCover(const XcbBackdrop& backdrop, QPoint origin, std::function<void()> exposed);
    ~XcbCover() override;
    XcbCover(const XcbCover&) = delete;
    XcbCover& operator=(const XcbCover&) = delete;

    std::uint32_t window() const { return window_; }
    // The window under the cover goes first, unseen, so that the cover's going shows what lay
    // under both in one repaint.
    void unmapBelow(std::uint32_t window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool shows(std::uint32_t window) const;
    void raise() const;

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t window_;
    std::uint32_t rootEvents_ = 0;
    std::function<void()> exposed_;
};

} // namespace lumidrop
