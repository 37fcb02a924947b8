#pragma once

#include "Colour.hpp"
#include "Snapshot.hpp"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <cstdint>

class QScreen;

namespace lumidrop {

// The sniff window: frameless and above all normal windows, exactly over one screen, showing
// the snapshot pixel for pixel with the preview square beside the pointer. Pointer events
// report snapshot pixels, so their coordinates index the snapshot directly.
class SniffWindow : public QDialog {
    Q_OBJECT
public:
    SniffWindow(QWidget* parent, Snapshot snapshot, QScreen* screen);

    const Snapshot& pixels() const { return snapshot_; }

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

    Snapshot snapshot_;
    QPoint pointedPixel_;
    // The square on screen: its frame and its pixels (outline and fill over the snapshot).
    QRect frame_;
    QImage preview_;
    bool serverPainted_ = false;
};

} // namespace lumidrop
