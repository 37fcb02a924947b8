// The X11 capture on a real X server (xcb_capture_test.sh starts one, with or without MIT-SHM,
// and paints its root so that every pixel differs): the snapshot matches Qt's own capture
// pixel for pixel, lies in shared memory without a copy and is gone with the snapshot; the
// pick window shows it painted by the server, square included.
#include "QtScreenCapture.hpp"
#include "SniffWindow.hpp"
#include "XcbBackdrop.hpp"
#include "XcbShmScreenCapture.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QtTest>

using lumidrop::Snapshot;
using lumidrop::SniffWindow;
using lumidrop::XcbShmScreenCapture;

namespace {

bool withSharedMemory() {
    return qEnvironmentVariableIsEmpty("LUMIDROP_TEST_NO_SHM");
}

// The line of /proc/self/maps that holds the address, if any.
QByteArray mappingOf(const void* address) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        if (range.size() == 2 && range[0].toULongLong(nullptr, 16) <= at &&
            at < range[1].toULongLong(nullptr, 16))
            return line;
    }
    return {};
}

bool snapshotMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("lumidrop-snapshot");
}

QImage Rgb(const QImage& image) {
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(1);
    return copy;
}

QImage screenNow() {
    return Rgb(lumidrop::QtScreenCapture().grab(*QGuiApplication::primaryScreen()));
}

} // namespace

class XcbCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void matchesQtCapture();
    void sharedMemoryWithoutCopyGoneAfter();
    void pickWindowShowsSnapshotAndSquare();
    void squareOutlivesAWindowAbove();
};

void XcbCaptureTest::matchesQtCapture() {
    QScreen& screen = *QGuiApplication::primaryScreen();
    XcbShmScreenCapture capture;
    const Snapshot snapshot = capture.take(screen);
    const QImage expected = lumidrop::QtScreenCapture().grab(screen);
    QCOMPARE(capture.sharedMemory(), withSharedMemory());
    QCOMPARE(snapshot.size(), expected.size());
    QCOMPARE(snapshot.devicePixelRatio(), expected.devicePixelRatio());
    QCOMPARE(Rgb(snapshot.image()), Rgb(expected));
    // Edge pixels by value too: a shifted capture that happens to compare equal cannot hide.
    const QSize size = snapshot.size();
    for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                           QPoint(size.width() / 2 + 1, 7)})
        QCOMPARE(snapshot.pixel(p.x(), p.y()), lumidrop::Snapshot(expected).pixel(p.x(), p.y()));
}

void XcbCaptureTest::sharedMemoryWithoutCopyGoneAfter() {
    XcbShmScreenCapture capture;
    {
        const Snapshot snapshot = capture.take(*QGuiApplication::primaryScreen());
        if (!withSharedMemory()) {
            QVERIFY(!snapshot.backdrop());
            QVERIFY(!snapshotMapped());
            return;
        }
        QVERIFY(snapshot.backdrop());
        QCOMPARE(snapshot.backdrop()->size(), snapshot.size());
        // The image's own pixels are the shared mapping: no copy was made of them.
        QVERIFY2(mappingOf(snapshot.image().constBits()).contains("lumidrop-snapshot"),
                 mappingOf(snapshot.image().constBits()).constData());
        const Snapshot copy = snapshot;
        QCOMPARE(copy.image().constBits(), snapshot.image().constBits());
    }
    QVERIFY(!snapshotMapped());
    // Sniff after sniff, nothing piles up.
    for (int i = 0; i < 5; ++i)
        capture.take(*QGuiApplication::primaryScreen());
    QVERIFY(!snapshotMapped());
}

void XcbCaptureTest::pickWindowShowsSnapshotAndSquare() {
    QScreen* screen = QGuiApplication::primaryScreen();
    XcbShmScreenCapture capture;
    const Snapshot snapshot = capture.take(*screen);
    const QImage before = Rgb(snapshot.image());
    SniffWindow form(nullptr, snapshot, screen);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.serverPainted(), withSharedMemory());
    QTRY_COMPARE(screenNow(), before);

    const QPoint pixel(101, 57);
    form.showPreview(pixel, 0x3366CCu); // red 0xCC, green 0x66, blue 0x33
    const QRect fill = form.previewFrameRect().adjusted(1, 1, -1, -1);
    QTRY_COMPARE(screenNow().copy(fill), [&] {
        QImage square(fill.size(), QImage::Format_RGB32);
        square.fill(qRgb(0xCC, 0x66, 0x33));
        return square;
    }());
    // The outline inverts every other pixel of the snapshot under it; it reaches the screen
    // apart from the fill, and may come a moment after it.
    const QRect frame = form.previewFrameRect();
    QTRY_COMPARE(screenNow().pixel(frame.topLeft()) & 0xFFFFFFu,
                 (before.pixel(frame.topLeft()) ^ 0xFFFFFFu) & 0xFFFFFFu);

    form.showPreview(QPoint(snapshot.width() - 200, snapshot.height() - 100), 0x00FF00u);
    form.hidePreview();
    QTRY_COMPARE(screenNow(), before);
}

// A window that comes above the square for a moment, a tooltip say, takes the square with it
// unless it is drawn again as the pick window shows once more.
void XcbCaptureTest::squareOutlivesAWindowAbove() {
    QScreen* screen = QGuiApplication::primaryScreen();
    XcbShmScreenCapture capture;
    const Snapshot snapshot = capture.take(*screen);
    SniffWindow form(nullptr, snapshot, screen);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showPreview(QPoint(101, 57), 0x3366CCu);
    const QRect fill = form.previewFrameRect().adjusted(1, 1, -1, -1);
    QImage square(fill.size(), QImage::Format_RGB32);
    square.fill(qRgb(0xCC, 0x66, 0x33));
    QTRY_COMPARE(screenNow().copy(fill), square);

    QWidget above(nullptr, Qt::ToolTip);
    above.setAutoFillBackground(true);
    above.setPalette(QPalette(Qt::darkGreen));
    above.setGeometry(QRect(screen->geometry().topLeft() + QPoint(40, 20), QSize(150, 120)));
    above.show();
    QVERIFY(QTest::qWaitForWindowExposed(&above));
    above.hide();
    QTRY_COMPARE(screenNow().copy(fill), square);
}

QTEST_MAIN(XcbCaptureTest)
#include "XcbCaptureTest.moc"
