#pragma once

#include "colour/Colour.hpp"
#include "ui/Snapshot.hpp"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <cstdint>

class QScreen;

namespace lumidrop {

// The sniff window: frameless and above all normal windows, exactly over one screen, showing
// the snapshot pixel for pixel with the preview square beside the pointer. Pointer events
// report snapshot pixels, so their coordinates index the snapshot directly.
class TPickForm : public QDialog {
    Q_OBJECT
public:
    TPickForm(QWidget* parent, Snapshot snapshot, QScreen* screen);

    const Snapshot& Pixels() const { return snapshot_; }

    // Shown, it asks the window manager to keep it on its screen.
    void setVisible(bool visible) override;

    // The snapshot pixel under a pointer at a position in the window; may lie outside.
    QPoint PixelAt(QPointF position) const;
    // The snapshot pixel under the pointer as the platform reports it now.
    QPoint PixelUnderCursor() const;

    // Moves the preview square next to `pixel` and fills it with `colour`.
    void ShowPreview(QPoint pixel, TColor colour);
    void HidePreview();
    // The current square's frame in snapshot pixels; empty while none is shown.
    QRect PreviewFrameRect() const { return frame_; }
    // True while the X server paints the snapshot as the window's background and the window
    // draws only the square itself.
    bool ServerPainted() const { return serverPainted_; }

signals:
    void OnMouseMove(QObject* sender, Qt::KeyboardModifiers shift, std::int32_t x, std::int32_t y);
    void OnMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   std::int32_t x, std::int32_t y);

protected:
    QPaintEngine* paintEngine() const override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage ComposePreview(QRect frame, TColor colour) const;
    QRect Cover(QRect frame) const;
    bool ServerAttach() const;
    void ServerRestore(QRect area) const;
    void ServerDrawSquare() const;

    Snapshot snapshot_;
    // The square on screen: its frame and its pixels (outline and fill over the snapshot).
    QRect frame_;
    QImage preview_;
    bool serverPainted_ = false;
};

} // namespace lumidrop
