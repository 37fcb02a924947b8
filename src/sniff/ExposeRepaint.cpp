#include "ExposeRepaint.hpp"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace lumidrop {

ExposeRepaint::ExposeRepaint(QWidget* widget) : QObject(widget), widget_(widget) {
    widget_->installEventFilter(this);
}

bool ExposeRepaint::eventFilter(QObject* watched, QEvent* event) {
    // The platform window exists by the time the widget is shown.
    if (watched == widget_ && event->type() == QEvent::Show && !window_) {
        window_ = widget_->windowHandle();
        if (window_)
            window_->installEventFilter(this);
    } else if (watched == window_ && event->type() == QEvent::Expose) {
        // The first expose paints anyway, and so does one at a new size (the whole widget is
        // repainted at its new size); one at the size of the last finds nothing to paint. One
        // pixel is enough: the new buffer starts as a copy of the last frame, and a full
        // repaint of a 4K snapshot would cost some 50 ms.
        if (window_->isExposed()) {
            if (window_->size() == exposedSize_)
                widget_->repaint(0, 0, 1, 1);
            exposedSize_ = window_->size();
        }
    }
    return false;
}

} // namespace lumidrop
