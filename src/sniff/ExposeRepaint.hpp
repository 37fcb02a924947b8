#pragma once

#include <QObject>
#include <QSize>

class QWidget;
class QWindow;

namespace lumidrop {

// Repaints one pixel of a top-level widget whenever its window is exposed again at the size it
// had, so that a new buffer goes to the compositor each time.
//
// Qt's Wayland back-end answers a configure that keeps the window's size (the full-screen one
// that follows the map of a window already of the screen's size) with a flush of the buffer it
// has already committed, which it then drops: nothing is committed, and a compositor that
// waits for the client's next frame (sway, up to 200 ms) shows nothing meanwhile.
class ExposeRepaint : public QObject {
public:
    explicit ExposeRepaint(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    QWindow* window_ = nullptr;
    QSize exposedSize_;
};

} // namespace lumidrop
