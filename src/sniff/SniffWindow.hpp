#pragma once

#include "Colour.hpp"
#include "OutputCoverage.hpp"
#include "Snapshot.hpp"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

class QScreen;

namespace lumidrop {

class XcbCover;

// The sniff window: frameless and above all normal windows, exactly over one screen, showing
// the snapshot pixel for pixel with the preview square beside the pointer. Pointer events
// report snapshot pixels, so their coordinates index the snapshot directly. Where the X server
// holds the snapshot, an XcbCover shows it above every window while this one is on the screen,
// and this one, below it, keeps what the window manager does for it: the focus, the close.
class SniffWindow : public QDialog {
    Q_OBJECT
public:
    // Under Wayland the first frame: one pixel, which the compositor's full-screen configure
    // grows, or the whole screen, for a compositor that leaves the size to the client.
    enum class FirstFrame { OnePixel, WholeScreen };

    SniffWindow(QWidget* parent, Snapshot snapshot, QScreen* screen,
                FirstFrame firstFrame = FirstFrame::OnePixel);
    ~SniffWindow() override;

    const Snapshot& pixels() const { return snapshot_; }

    // Covers until the compositor has sized the window otherwise (Wayland only); the window
    // then closes itself, and the sniff ends with no pick.
    OutputCoverage::Verdict coverage() const { return coverage_; }

    // Shown, it asks the window manager to keep it on its screen, and under Windows covers the
    // screen to the device pixel.
    void setVisible(bool visible) override;

    // The snapshot pixel under a pointer at a position in the window; may lie outside.
    QPoint pixelAt(QPointF position) const;
    // The snapshot pixel under the pointer as the platform reports it now.
    QPoint pixelUnderCursor() const;
    // The snapshot pixel the pointer was last reported on: where it was when the window was
    // made, then each move's. May lie outside the snapshot.
    QPoint pointedPixel() const { return pointedPixel_; }

    // Moves the preview square next to `pixel` and fills it with `colour`.
    void showPreview(QPoint pixel, Colour colour);
    void hidePreview();
    // The current square's frame in snapshot pixels; empty while none is shown.
    QRect previewFrameRect() const { return frame_; }
    // True while the X server paints the snapshot as the window's background and the window
    // draws only the square itself.
    bool serverPainted() const { return serverPainted_; }

signals:
    // The pointer moved onto `pixel`, which may lie outside the snapshot.
    void pointerMoved(QPoint pixel);
    // A button was let go; the pick is at pointedPixel().
    void released(Qt::MouseButton button);

protected:
    QPaintEngine* paintEngine() const override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage composePreview(QRect frame, Colour colour) const;
    QRect cover(QRect frame) const;
    bool serverAttach() const;
    void serverRestore(QRect area) const;
    void serverDrawSquare() const;
    void showCover();

    Snapshot snapshot_;
    // The snapshot's screen's top left corner, kept: a window manager may first show the window
    // on another screen, which Qt then takes as the window's.
    QPoint origin_;
    QPoint pointedPixel_;
    // The square on screen: its frame and its pixels (outline and fill over the snapshot).
    QRect frame_;
    QImage preview_;
    bool serverPainted_ = false;
    OutputCoverage::Verdict coverage_ = OutputCoverage::Verdict::Covers;
#ifdef LUMIDROP_XCB_SHM
    // The window the square goes on: the cover once there is one, where it shows.
    std::uint32_t serverWindow() const;
    // Above every other window, showing the snapshot, while the window is on the screen.
    std::unique_ptr<XcbCover> coverWindow_;
#endif
};

} // namespace lumidrop
