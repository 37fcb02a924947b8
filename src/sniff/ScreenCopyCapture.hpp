#pragma once

#include "ScreenCapture.hpp"

#include <QImage>

#include <chrono>
#include <functional>
#include <memory>

namespace lumidrop {

// Capture that copies the screen's own output where the compositor lets a client do so, and
// hands over to another capture (the desktop portal) wherever it does not.
class ScreenCopyCapture : public ScreenCapture {
public:
    // One frame takes a few milliseconds; a compositor that has not answered by then is busy
    // or stuck, and the fallback gets its turn.
    static constexpr std::chrono::milliseconds kCopyTimeout{2000};

    // The output's pixels in device pixels, or a null image when the copy cannot be had.
    using Copier = std::function<QImage(QScreen& screen)>;

    // The copier defaults to the wlroots screen copy of the output Qt names the screen after.
    explicit ScreenCopyCapture(std::unique_ptr<ScreenCapture> fallback, Copier copy = {});

    QImage grab(QScreen& screen) override;

private:
    std::unique_ptr<ScreenCapture> fallback_;
    Copier copy_;
};

} // namespace lumidrop
