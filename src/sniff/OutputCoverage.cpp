#include "OutputCoverage.hpp"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace lumidrop {

OutputCoverage::OutputCoverage(QWidget* widget, QSize screen)
    : QObject(widget), widget_(widget), screen_(screen) {
    widget_->installEventFilter(this);
}

OutputCoverage::Verdict OutputCoverage::verdict(QSize size, QSize firstFrame, QSize screen,
                                                bool fullScreenGranted) {
    if (fullScreenGranted || size == screen)
        return Verdict::Covers;
    return size == firstFrame ? Verdict::SizeLeftToClient : Verdict::OtherSize;
}

bool OutputCoverage::eventFilter(QObject* watched, QEvent* event) {
    // The platform window exists by the time the widget is shown.
    if (watched == widget_ && event->type() == QEvent::Show && !window_) {
        window_ = widget_->windowHandle();
        if (window_)
            window_->installEventFilter(this);
    } else if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        // Qt's Wayland back-end reports the states of every configure it applies, changed or
        // not, before the expose that follows it; the window's new size comes with the expose.
        configured_ = firstFrame_.isValid();
        fullScreenGranted_ = window_->windowStates().testFlag(Qt::WindowFullScreen);
    } else if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
        if (!firstFrame_.isValid()) {
            firstFrame_ = window_->size();
        } else if (configured_) {
            configured_ = false;
            emit judged(verdict(window_->size(), firstFrame_, screen_, fullScreenGranted_));
        }
    }
    return false;
}

} // namespace lumidrop
