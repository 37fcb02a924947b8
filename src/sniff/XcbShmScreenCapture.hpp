#pragma once

#include "QtScreenCapture.hpp"
#include "ScreenCapture.hpp"

namespace lumidrop {

// Capture on X11 through the MIT-SHM extension: the server copies the screen into memory shared
// with this process, which becomes the snapshot's pixels without a further copy and, as a
// pixmap, the pick window's background (XcbBackdrop). The memory is
// mapped for each sniff and unmapped when the snapshot goes, so none of it stays between
// sniffs. Where the extension is missing or unusable (a remote display, the extension turned
// off), Qt's capture takes over for good.
class XcbShmScreenCapture : public ScreenCapture {
public:
    QImage grab(QScreen& screen) override;
    Snapshot take(QScreen& screen) override;

    // False once the shared-memory path has failed and Qt's capture is used instead.
    bool sharedMemory() const { return usable_; }

    // What the server's MIT-SHM offers, asked once per connection.
    struct ShmVersion {
        const void* connection = nullptr;
        bool fds = false;
        bool sharedPixmaps = false;
        int pixmapFormat = 0;
    };

private:
    bool usable_ = true;
    ShmVersion version_;
    QtScreenCapture fallback_;
};

} // namespace lumidrop
