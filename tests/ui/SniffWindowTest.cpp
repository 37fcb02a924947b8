// The pick window as a person sees it: the pixels it actually puts in its backing store, on a
// desk whose primary screen is right of another one, at the desktop scale of QT_SCALE_FACTOR.
#include "SniffFixtures.hpp"

#include "PickGeometry.hpp"
#include "Snapshot.hpp"
#include "SniffWindow.hpp"

#include <QBackingStore>
#include <QPaintEvent>
#include <QtTest>

#include <memory>

using lumidrop::Snapshot;
using lumidrop::SniffWindow;
using namespace sniff_fixtures;

namespace {

// Records what each paint covered.
class PaintRecorder : public QObject {
public:
    // Adds up the regions of the paints since it was installed, in logical coordinates. Returning
    // false passes the event on, so the watched window still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// The backing store's pixels, as the window system would put them on the screen.
QImage painted(SniffWindow& form) {
    // Moves may leave paints queued; they have to run before the store is read, or it could still
    // show the previous square.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The cast holds for raster windows, whose backing store draws into a QImage.
    const auto* store = static_cast<const QImage*>(form.backingStore()->paintDevice());
    QImage painted = store->convertToFormat(QImage::Format_RGB32);
    painted.setDevicePixelRatio(1);
    return painted;
}

// The snapshot with the square drawn as it should be, worked out pixel by pixel.
QImage Expected(const QImage& snapshot, std::optional<QPoint> pointer) {
    QImage expected = snapshot.convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1);
    if (!pointer)
        return expected;
    const int w = snapshot.width();
    const int h = snapshot.height();
    // The square is 50 wide and stands 10 away from the pointer, so it starts at x + 10 or x - 60.
    // It flips at half the width, taken without integer division: at 1920, column 959 gives 969
    // and 960 gives 900; at 1365 the half is 682.5, so 682 gives 692 and 683 gives 623.
    const int left = pointer->x() >= w / 2.0 ? pointer->x() - 60 : pointer->x() + 10;
    const int top = pointer->y() >= h / 2.0 ? pointer->y() - 60 : pointer->y() + 10;
    const QRgb fill = snapshot.pixel(*pointer);
    for (int y = top; y < top + 50; ++y) {
        for (int x = left; x < left + 50; ++x) {
            if (!expected.rect().contains(x, y))
                continue;
            // The outline is one pixel wide and dotted: where x + y is even the snapshot's colour
            // is inverted, elsewhere it stays. The sum counts from the snapshot's corner, not the
            // square's, so a square at 969,310 leaves its corner alone (1279) and inverts the next
            // pixel (1280).
            const bool outline = x == left || x == left + 49 || y == top || y == top + 49;
            if (!outline)
                expected.setPixel(x, y, fill);
            else if ((x + y) % 2 == 0)
                expected.setPixel(x, y, expected.pixel(x, y) ^ 0x00FFFFFF);
        }
    }
    return expected;
}

// The first differing pixel, or an empty string when the images agree.
QString difference(const QImage& actual, const QImage& expected) {
    // Has to come first: the loops below run over the expected size and would read past a smaller
    // image.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < expected.height(); ++y) {
        // Both images must be Format_RGB32, one 32-bit word per pixel; its top byte carries no
        // colour and is masked out of the comparison.
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x)
            if ((a[x] & 0xFFFFFF) != (e[x] & 0xFFFFFF))
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(e[x] & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    return {};
}

// A macro, so that a failed check returns from the test itself and is reported at the test's line;
// inside a function, QVERIFY2 would leave just that function.
#define COMPARE_PAINTED(form, expected)                                                            \
    do {                                                                                           \
        const QString mismatch = difference(painted(form), (expected));                            \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                        \
    } while (false)

} // namespace

// Each test gets its window from Open(), which keeps it in form_. Pointer events sent to it come
// back as pointerMoved, and the handler connected in Open() sets or hides the preview. The tests
// then compare the painted pixels with Expected(), or ask the window for its state.
class SniffWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void coversItsScreenFramelessAndOnTop();
    void paintsTheSnapshotPixelForPixel();
    void previewSquare_data();
    void previewSquare();
    void movesLeaveNothingBehind();
    void repaintsOnlyTheTwoSquares();
    void repaintKeepsTheSquare();
    void keysDoNotCloseIt();
    void reportsDevicePixels();

private:
    SniffWindow& Open(const char* screenName, QSize size = {});
    void moveTo(QPoint pixel);

    std::unique_ptr<SniffWindow> form_;
};

void SniffWindowTest::init() {}

void SniffWindowTest::cleanup() {
    form_.reset();
}

// A pick window over the named screen with a pattern snapshot, the previews driven as the main
// window drives them: each move shows the pixel under the pointer.
SniffWindow& SniffWindowTest::Open(const char* screenName, QSize size) {
    QScreen* screen = screenNamed(screenName);
    if (size.isEmpty())
        size = deviceSize(*screen);
    form_ = std::make_unique<SniffWindow>(
        nullptr, Snapshot(patternImage(size, screen->devicePixelRatio())), screen);
    SniffWindow* form = form_.get();
    // The window is both sender and context, so the connection ends with it. The call is direct:
    // the preview has already changed when moveTo() returns.
    connect(form, &SniffWindow::pointerMoved, form, [form](QPoint pixel) {
        if (form->pixels().contains(pixel.x(), pixel.y()))
            form->showPreview(pixel, form->pixels().pixel(pixel.x(), pixel.y()));
        else
            form->hidePreview();
    });
    form->show();
    // Before it is exposed the window may have painted nothing to compare. QVERIFY cannot be used
    // in a function that returns a reference, hence the abort.
    if (!QTest::qWaitForWindowExposed(form))
        qFatal("pick window not exposed");
    return *form;
}

void SniffWindowTest::moveTo(QPoint pixel) {
    sendPointer(form_.get(), QEvent::MouseMove, pixel);
}

void SniffWindowTest::coversItsScreenFramelessAndOnTop() {
    SniffWindow& form = Open("A-Primary");
    QScreen* primary = QGuiApplication::primaryScreen();
    QCOMPARE(primary->name(), QStringLiteral("A-Primary"));
    QCOMPARE(form.geometry(), primary->geometry());
    // The primary screen must not lie at the origin, or a window left there by default would pass
    // as well.
    QVERIFY(form.geometry().topLeft() != QPoint(0, 0));
    QCOMPARE(form.windowHandle()->screen(), primary);
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void SniffWindowTest::paintsTheSnapshotPixelForPixel() {
    SniffWindow& form = Open("A-Primary");
    COMPARE_PAINTED(form, Expected(form.pixels().image(), std::nullopt));
}

void SniffWindowTest::previewSquare_data() {
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("frameTopLeft");
    const QSize hd(1920, 1080);
    // The expected corners are plain numbers, a check that does not depend on Expected().
    QTest::newRow("1920: column 959 keeps it right")
        << QByteArray("A-Primary") << hd << QPoint(959, 300) << QPoint(969, 310);
    QTest::newRow("1920: column 960 flips it left")
        << QByteArray("A-Primary") << hd << QPoint(960, 300) << QPoint(900, 310);
    QTest::newRow("top-left quarter")
        << QByteArray("A-Primary") << hd << QPoint(100, 80) << QPoint(110, 90);
    QTest::newRow("top-right quarter")
        << QByteArray("A-Primary") << hd << QPoint(1850, 80) << QPoint(1790, 90);
    QTest::newRow("bottom-left quarter")
        << QByteArray("A-Primary") << hd << QPoint(100, 1000) << QPoint(110, 940);
    QTest::newRow("bottom-right quarter")
        << QByteArray("A-Primary") << hd << QPoint(1850, 1000) << QPoint(1790, 940);
    QTest::newRow("first pixel") << QByteArray("A-Primary") << hd << QPoint(0, 0) << QPoint(10, 10);
    QTest::newRow("last pixel") << QByteArray("A-Primary") << hd << QPoint(1919, 1079)
                                << QPoint(1859, 1019);
    const QSize narrow(1365, 1080);
    QTest::newRow("1365: column 682 keeps it right")
        << QByteArray("C-Narrow") << narrow << QPoint(682, 500) << QPoint(692, 510);
    QTest::newRow("1365: column 683 flips it left")
        << QByteArray("C-Narrow") << narrow << QPoint(683, 500) << QPoint(623, 510);
}

void SniffWindowTest::previewSquare() {
    QFETCH(QByteArray, screen);
    QFETCH(QSize, size);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, frameTopLeft);
    SniffWindow& form = Open(screen.constData(), size);
    moveTo(pointer);
    // The frame is in snapshot pixels, not logical points.
    QCOMPARE(form.previewFrameRect(), QRect(frameTopLeft, QSize(50, 50)));
    QImage shown = painted(form);
    // Past the snapshot's edge (a screen whose width does not divide by the ratio) nothing of
    // the snapshot shows; compare the snapshot's part.
    shown = shown.copy(QRect(QPoint(0, 0), size));
    const QString mismatch = difference(shown, Expected(form.pixels().image(), pointer));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void SniffWindowTest::movesLeaveNothingBehind() {
    SniffWindow& form = Open("A-Primary");
    // Short steps make the old and new squares overlap, long ones leave the old square far behind.
    // From 959,539 to 960,540 it flips on both axes, its corner going from 969,549 to 900,480.
    // Only the last square, at 40,990, may remain.
    const QPoint path[] = {{400, 300},  {403, 301},  {959, 539}, {960, 540},
                           {1500, 200}, {1501, 202}, {30, 1050}};
    for (QPoint p : path)
        moveTo(p);
    COMPARE_PAINTED(form, Expected(form.pixels().image(), path[std::size(path) - 1]));
    // Off the screen (a drag onto the left screen) the square goes and none comes.
    moveTo(QPoint(-5, 600));
    QVERIFY(form.previewFrameRect().isEmpty());
    COMPARE_PAINTED(form, Expected(form.pixels().image(), std::nullopt));
    moveTo(QPoint(700, 700));
    COMPARE_PAINTED(form, Expected(form.pixels().image(), QPoint(700, 700)));
}

void SniffWindowTest::repaintsOnlyTheTwoSquares() {
    SniffWindow& form = Open("A-Primary");
    moveTo(QPoint(400, 300));
    // Works off the paints of the first square, so that the recorder starts with those of the
    // second move.
    painted(form);
    PaintRecorder recorder;
    form.installEventFilter(&recorder);
    const qreal ratio = form.devicePixelRatio();
    // Taken before the move, which replaces the frame. The frame is in device pixels and paint
    // regions are logical, hence the conversion.
    const QRect before = lumidrop::logicalCover(form.previewFrameRect(), ratio);
    moveTo(QPoint(1600, 900));
    const QRect after = lumidrop::logicalCover(form.previewFrameRect(), ratio);
    painted(form);
    // Without this, a window that painted nothing would pass the next check.
    QVERIFY(!recorder.painted.isEmpty());
    QVERIFY((recorder.painted - (QRegion(before) + QRegion(after))).isEmpty());
}

// A paint for any reason (an expose, another window passing over) draws the square again.
void SniffWindowTest::repaintKeepsTheSquare() {
    SniffWindow& form = Open("A-Primary");
    moveTo(QPoint(1000, 200));
    form.repaint();
    COMPARE_PAINTED(form, Expected(form.pixels().image(), QPoint(1000, 200)));
}

void SniffWindowTest::keysDoNotCloseIt() {
    SniffWindow& form = Open("A-Primary");
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A})
        QTest::keyClick(&form, key);
    // The platform's own cancel shortcut, which need not be Escape.
    QTest::keySequence(&form, QKeySequence::Cancel);
    QCoreApplication::processEvents();
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), 0);
}

// Pointer events name snapshot pixels, not logical points, whatever the ratio.
void SniffWindowTest::reportsDevicePixels() {
    SniffWindow& form = Open("A-Primary");
    QList<QPoint> moves;
    QList<QPoint> releases;
    connect(&form, &SniffWindow::pointerMoved, this, [&](QPoint pixel) {
        // The window has to store the pixel before it sends the signal. The released signal
        // carries just a button, so its handler relies on the stored pixel too.
        QCOMPARE(form.pointedPixel(), pixel);
        moves << pixel;
    });
    connect(&form, &SniffWindow::released, this, [&](Qt::MouseButton button) {
        QCOMPARE(button, Qt::RightButton);
        releases << form.pointedPixel();
    });
    // The corners catch a range that is off by one, the odd values a rounding mistake at a
    // fractional ratio: at 1.5, pixel 1 arrives as logical 0.667, which must not be cut to 0
    // before it is scaled back.
    const QPoint pixels[] = {{0, 0}, {1919, 1079}, {1, 1}, {1917, 3}, {777, 555}};
    for (QPoint p : pixels) {
        sendPointer(&form, QEvent::MouseMove, p);
        sendPointer(&form, QEvent::MouseButtonRelease, p, Qt::RightButton);
    }
    QCOMPARE(moves, QList<QPoint>(std::begin(pixels), std::end(pixels)));
    QCOMPARE(releases, moves);
    // The cursor is set in global logical points, so the window's corner is added; at a ratio of
    // 1.5, the point 400,200 inside it is pixel 600,300.
    QCursor::setPos(form.geometry().topLeft() + QPoint(400, 200));
    const qreal ratio = form.devicePixelRatio();
    QCOMPARE(form.pixelUnderCursor(), QPoint(qRound(400 * ratio), qRound(200 * ratio)));
}

QTEST_MAIN(SniffWindowTest)
#include "SniffWindowTest.moc"
