#include "SniffWindow.hpp"

#include "ExposeRepaint.hpp"
#include "PickGeometry.hpp"
#include "Platform.hpp"
#include "WindowsWindow.hpp"
#include "X11Window.hpp"
#include "Xwayland.hpp"
#ifdef LUMIDROP_XCB_SHM
#include "XcbBackdrop.hpp"
#include "XcbCover.hpp"
#endif

#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace lumidrop {

SniffWindow::SniffWindow(QWidget* parent, Snapshot snapshot, QScreen* screen, FirstFrame firstFrame)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      snapshot_(std::move(snapshot)), origin_(screen->geometry().topLeft()) {
    setObjectName(QStringLiteral("PickForm"));
    // What a screen reader says as the window opens: it shows nothing but the frozen screen.
    //: What a screen reader calls the full-screen window of a sniff, said as it opens.
    setAccessibleName(tr("Pick a colour from the screen"));
    //: Said after the name as the sniff window opens. Alt+F4 is the usual close key; keep it
    //: as the desktop names it.
    setAccessibleDescription(tr("Release a mouse button to take the colour of the pixel under "
                                "the pointer. To leave without picking, close this window with "
                                "the desktop's close key, such as Alt+F4."));
    // Every pixel comes from the snapshot: no background fill before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setScreen(screen);
    // Full screen and out of the taskbar and pager, the window shows no icon anywhere; the
    // smallest of the owner's is enough for a window list that lists it all the same, where
    // the whole set would be a third of a megabyte converted and sent to the server at every
    // sniff.
    setWindowIcon(QIcon(windowIcon().pixmap(QSize(16, 16))));
    // Under Wayland the compositor's full-screen configure gives the window its size. A first
    // buffer of the screen's size would still be the compositor's when that configure comes,
    // and the frame after it would cost a second one and a copy of the whole screen.
    if (onWayland() && firstFrame == FirstFrame::OnePixel)
        setGeometry(QRect(screen->geometry().topLeft(), QSize(1, 1)));
    else
        setGeometry(screen->geometry());
    // Full screen on the screen it stands on: window managers put such a window above their
    // panels instead of fitting it into the work area, and under Wayland, where a client
    // cannot place a window, it covers the whole output.
    setWindowState(Qt::WindowFullScreen);
    if (onWayland()) {
        new ExposeRepaint(this);
        // A window that does not cover the screen shows the snapshot out of place and takes
        // releases on part of it only, or none: the sniff ends rather than go on so.
        auto* coverage = new OutputCoverage(this, screen->geometry().size());
        connect(coverage, &OutputCoverage::judged, this, [this](OutputCoverage::Verdict verdict) {
            if (verdict == OutputCoverage::Verdict::Covers)
                return;
            coverage_ = verdict;
            reject();
        });
    }
    // With the snapshot in the X server, the server paints the window from it: no full-screen
    // backing store to fill and send at every sniff, and none kept between sniffs.
    if (snapshot_.backdrop()) {
        serverPainted_ = true;
        setAttribute(Qt::WA_PaintOnScreen);
    }
    pointedPixel_ = pixelUnderCursor();
}

SniffWindow::~SniffWindow() = default;

// Window managers keep some windows above every full-screen window (icewm and KWin a line
// along the screen's edges, xfwm4 panels set to stay on top and other programs' always-on-top
// windows). Once the window is on screen the snapshot covers them all, and the window takes
// the pointer for itself, so every release on the screen reaches it.
bool SniffWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed() && !onWayland()) {
        showCover();
        if (QWidget::mouseGrabber() != this)
            grabMouse();
    }
    return QDialog::eventFilter(watched, event);
}

void SniffWindow::setVisible(bool visible) {
#ifdef LUMIDROP_XCB_SHM
    // Off the screen before Qt's own work on hiding a modal window (a round trip for the
    // pointer, the focus handed back: a quarter of a millisecond and more): the pick window
    // unseen under the cover, then the cover, and the desktop is back in one repaint.
    if (!visible && coverWindow_) {
        coverWindow_->unmapBelow(static_cast<std::uint32_t>(winId()));
        coverWindow_.reset();
    }
#endif
    QDialog::setVisible(visible);
    if (visible) {
        keepFullScreenOn(this, screen());
        coverScreenExactly(this, screen());
    }
}

QPaintEngine* SniffWindow::paintEngine() const {
    return serverPainted_ ? nullptr : QDialog::paintEngine();
}

// The background goes on before the window is mapped, so its first frame is the snapshot.
void SniffWindow::showEvent(QShowEvent* event) {
    keepOutOfTaskbar(this);
    windowHandle()->installEventFilter(this);
    QDialog::showEvent(event);
    if (serverPainted_ && !serverAttach()) {
        serverPainted_ = false;
        setAttribute(Qt::WA_PaintOnScreen, false);
    }
}

// The window painted by the X server: its background, the square, the snapshot put back.
#ifdef LUMIDROP_XCB_SHM
bool SniffWindow::serverAttach() const {
    return snapshot_.backdrop()->showOn(static_cast<std::uint32_t>(winId()));
}
std::uint32_t SniffWindow::serverWindow() const {
    return coverWindow_ ? coverWindow_->window() : static_cast<std::uint32_t>(winId());
}
void SniffWindow::serverRestore(QRect area) const {
    snapshot_.backdrop()->restore(serverWindow(), area);
}
void SniffWindow::serverDrawSquare() const {
    snapshot_.backdrop()->draw(serverWindow(), preview_, frame_.topLeft());
}
// Over the snapshot's screen, wherever the window is yet. Qt keeps a screen's top left corner
// in device pixels.
void SniffWindow::showCover() {
    if (!serverPainted_ || coverWindow_)
        return;
    coverWindow_ = std::make_unique<XcbCover>(*snapshot_.backdrop(), origin_, [this] {
        if (!frame_.isEmpty())
            serverDrawSquare();
    });
    if (!frame_.isEmpty())
        serverDrawSquare();
}
#else
bool SniffWindow::serverAttach() const {
    return false;
}
void SniffWindow::serverRestore(QRect) const {}
void SniffWindow::serverDrawSquare() const {}
void SniffWindow::showCover() {}
#endif

QPoint SniffWindow::pixelAt(QPointF position) const {
    return snapshotPixel(position, QPointF(0, 0), snapshot_.devicePixelRatio());
}

QPoint SniffWindow::pixelUnderCursor() const {
    return snapshotPixel(QCursor::pos(), geometry().topLeft(), snapshot_.devicePixelRatio());
}

QRect SniffWindow::cover(QRect frame) const {
    return logicalCover(frame, snapshot_.devicePixelRatio());
}

void SniffWindow::showPreview(QPoint pixel, Colour colour) {
    const QRect frame = previewFrame(pixel, snapshot_.size());
    QRegion dirty(cover(frame));
    if (!frame_.isEmpty())
        dirty += cover(frame_);
    const QRect old = frame_;
    frame_ = frame;
    preview_ = composePreview(frame, colour);
    if (serverPainted_) {
        for (const QRect& part : QRegion(old) - frame)
            serverRestore(part);
        serverDrawSquare();
        return;
    }
    update(dirty);
}

void SniffWindow::hidePreview() {
    if (frame_.isEmpty())
        return;
    if (serverPainted_)
        serverRestore(frame_);
    else
        update(cover(frame_));
    frame_ = QRect();
    preview_ = QImage();
}

// The square as it appears: the snapshot under a one-pixel dotted outline that inverts every
// other pixel (a checkerboard anchored at the screen's first pixel, like a focus rectangle),
// and the fill inside it.
QImage SniffWindow::composePreview(QRect frame, Colour colour) const {
    QImage square = snapshot_.image().copy(frame).convertToFormat(QImage::Format_RGB32);
    // Composed in device pixels; the ratio goes on once it is done.
    square.setDevicePixelRatio(1);
    const int w = square.width();
    const int h = square.height();
    auto invert = [&](int x, int y) {
        if (((frame.x() + x + frame.y() + y) & 1) == 0) {
            auto* line = reinterpret_cast<QRgb*>(square.scanLine(y));
            line[x] ^= 0x00FFFFFFu;
        }
    };
    for (int x = 0; x < w; ++x) {
        invert(x, 0);
        invert(x, h - 1);
    }
    for (int y = 1; y < h - 1; ++y) {
        invert(0, y);
        invert(w - 1, y);
    }
    QPainter painter(&square);
    painter.fillRect(previewFill(QRect(QPoint(0, 0), square.size())),
                     QColor(red(colour), green(colour), blue(colour)));
    painter.end();
    square.setDevicePixelRatio(snapshot_.devicePixelRatio());
    return square;
}

void SniffWindow::paintEvent(QPaintEvent*) {
    // The server has painted the exposed part from the background already.
    if (serverPainted_) {
        if (!frame_.isEmpty())
            serverDrawSquare();
        return;
    }
    QPainter painter(this);
    // Both images carry the snapshot's ratio, so each of their pixels lands on one device pixel.
    painter.drawImage(QPointF(0, 0), snapshot_.image());
    if (!frame_.isEmpty()) {
        const qreal ratio = snapshot_.devicePixelRatio();
        painter.drawImage(QPointF(frame_.x() / ratio, frame_.y() / ratio), preview_);
    }
    // Where the backing store falls short of the window, once Qt has flushed it. The square never
    // comes there, so the snapshot alone fills it.
    QMetaObject::invokeMethod(
        this, [this] { paintPastBackingStore(this, snapshot_.image()); }, Qt::QueuedConnection);
}

// Under Wayland a client learns where the pointer is only from the surface it is over: the
// position read when the window was made comes from the main window, as the program placed it,
// and is stale wherever the compositor put that window elsewhere. The pick window's entry tells
// where the pointer is at the start of the sniff, and shows the square there as a move would: the
// pointer may not move again before the pick (mutter, say, hands it to the window late). Xwayland
// is the same: where the compositor hands it the pointer late, the entry is all it passes on.
void SniffWindow::enterEvent(QEnterEvent* event) {
    if (onWayland() || onXwayland()) {
        pointedPixel_ = pixelAt(event->scenePosition());
        emit pointerMoved(pointedPixel_);
    }
    QDialog::enterEvent(event);
}

// Qt rounds a widget event's position() and globalPosition() to whole logical pixels, a device
// pixel off at a fractional scale; the position in the window (the scene) keeps its fraction.
void SniffWindow::mouseMoveEvent(QMouseEvent* event) {
    pointedPixel_ = pixelAt(event->scenePosition());
    emit pointerMoved(pointedPixel_);
}

void SniffWindow::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->button());
}

// A sniff ends by a pick or a close request only: Escape must not reject the dialog.
void SniffWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

} // namespace lumidrop
