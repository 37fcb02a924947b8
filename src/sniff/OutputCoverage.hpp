#pragma once

#include <QObject>
#include <QSize>

class QWidget;
class QWindow;

namespace lumidrop {

// Tells whether a compositor has sized a full-screen Wayland window to its screen, judged at
// the expose that answers each configure after the window's first frame.
//
// The configure before the first frame says nothing: sway, like others, answers it with no size
// and grants the full screen only once the window is mapped. A compositor that maps the window
// and still leaves its size to the client (cage, for a window with a parent) keeps the window
// where it placed it, at the size of the first frame: a larger frame after it would hang off
// the output, so such a window must be shown anew at the screen's size. A configure that grants
// the full screen covers the output whatever size Qt then reports: mutter at scale 2 gives the
// window half the size Qt gives its screen.
class OutputCoverage : public QObject {
    Q_OBJECT
public:
    enum class Verdict {
        // At the screen's size.
        Covers,
        // Still at the size of its first frame, which is not the screen's.
        SizeLeftToClient,
        // At a size the compositor chose that is not the screen's.
        OtherSize,
    };

    // `screen` is the size, in logical pixels, the window must have.
    OutputCoverage(QWidget* widget, QSize screen);

    // The verdict on a window at `size` whose first frame was at `firstFrame`, in a configure
    // that did or did not grant the full screen.
    static Verdict verdict(QSize size, QSize firstFrame, QSize screen, bool fullScreenGranted);

signals:
    void judged(OutputCoverage::Verdict verdict);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    QWindow* window_ = nullptr;
    QSize screen_;
    // Empty until the first frame.
    QSize firstFrame_;
    bool configured_ = false;
    bool fullScreenGranted_ = false;
};

} // namespace lumidrop
