// One screen's part of the portal's picture of the whole desktop, and the pixel a pointer on
// that screen then names.
#include "DesktopCrop.hpp"
#include "PickGeometry.hpp"

#include <QtTest>

#include <cmath>
#include <vector>

using lumidrop::cropToScreen;
using lumidrop::ScreenCrop;
using lumidrop::snapshotPixel;

namespace {

QRect bounds(const std::vector<QRect>& screens) {
    QRect bounds;
    for (const QRect& screen : screens)
        bounds |= screen;
    return bounds;
}

QSize scaled(QSize logical, qreal scale) {
    return {static_cast<int>(std::lround(logical.width() * scale)),
            static_cast<int>(std::lround(logical.height() * scale))};
}

} // namespace

class DesktopCropTest : public QObject {
    Q_OBJECT
private slots:
    void cropAndPixels_data();
    void cropAndPixels();
    void neighboursShareNoPixel_data();
    void neighboursShareNoPixel();
    void layoutInDevicePixels_data();
    void layoutInDevicePixels();
};

void DesktopCropTest::cropAndPixels_data() {
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("other"); // null: one output
    QTest::addColumn<qreal>("scale");
    struct Desk {
        const char* name;
        QRect primary;
        QRect other;
    };
    const Desk desks[] = {
        {"one output", {0, 0, 1280, 1024}, {}},
        {"primary left", {0, 0, 1280, 720}, {1280, 0, 1280, 1024}},
        {"primary right and lower", {1920, 200, 1280, 720}, {0, 0, 1920, 1080}},
        {"other at negative x", {0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}},
    };
    for (const qreal scale : {1.0, 1.5, 2.0})
        for (const Desk& desk : desks)
            QTest::addRow("%s, scale %g", desk.name, scale) << desk.primary << desk.other << scale;
}

// The crop is the primary screen scaled, at its place in the desktop, and a pointer anywhere
// on the primary screen names through the crop the very desktop pixel it names in the picture.
void DesktopCropTest::cropAndPixels() {
    QFETCH(QRect, primary);
    QFETCH(QRect, other);
    QFETCH(qreal, scale);
    std::vector<QRect> screens{primary};
    if (!other.isNull())
        screens.push_back(other);
    const QRect desktop = bounds(screens);
    const QSize picture = scaled(desktop.size(), scale);

    // Qt reports the output's scale rounded up as the screen's ratio.
    const ScreenCrop crop = cropToScreen(picture, desktop, primary, std::ceil(scale));

    QCOMPARE(crop.ratio, scale);
    const QPoint offset = primary.topLeft() - desktop.topLeft();
    QCOMPARE(crop.pixels,
             QRect(QPoint(std::lround(offset.x() * scale), std::lround(offset.y() * scale)),
                   scaled(primary.size(), scale)));
    const QPointF samples[] = {{0, 0},         {0.4, 0.7}, {1, 1},           {100.25, 50.5},
                               {639.9, 359.9}, {640, 360}, {1279.99, 719.99}};
    for (const QPointF local : samples) {
        const QPoint viaCrop =
            crop.pixels.topLeft() + snapshotPixel(local, QPointF(0, 0), crop.ratio);
        const QPoint inPicture =
            snapshotPixel(QPointF(primary.topLeft()) + local, desktop.topLeft(), scale);
        QCOMPARE(viaCrop, inPicture);
        QVERIFY(crop.pixels.contains(viaCrop));
    }
}

void DesktopCropTest::neighboursShareNoPixel_data() {
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.25, 1.5, 1.75})
        QTest::addRow("scale %g", scale) << scale;
}

// At a fractional scale a screen's edge can fall inside a picture pixel; each such pixel must
// go to exactly one of the two screens.
void DesktopCropTest::neighboursShareNoPixel() {
    QFETCH(qreal, scale);
    const QRect left(0, 0, 1365, 767);
    const QRect right(1365, 0, 1365, 767);
    const QRect desktop = left | right;
    const QSize picture = scaled(desktop.size(), scale);
    const QRect a = cropToScreen(picture, desktop, left, 2).pixels;
    const QRect b = cropToScreen(picture, desktop, right, 2).pixels;
    QCOMPARE(a.left(), 0);
    QCOMPARE(a.right() + 1, b.left());
    QCOMPARE(b.right(), picture.width() - 1);
    QCOMPARE(a.bottom(), picture.height() - 1);
}

void DesktopCropTest::layoutInDevicePixels_data() {
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("other"); // null: one output
    QTest::addColumn<qreal>("screenRatio");
    QTest::newRow("one monitor at scale 2") << QRect(0, 0, 2560, 2048) << QRect() << 2.0;
    QTest::newRow("scale 2 right of scale 1")
        << QRect(1280, 0, 2560, 1440) << QRect(0, 0, 1280, 1024) << 2.0;
    QTest::newRow("scale 1 right of scale 2")
        << QRect(2560, 100, 1280, 1024) << QRect(0, 0, 2560, 1440) << 1.0;
    QTest::newRow("scale 3 below another")
        << QRect(0, 1080, 3840, 2160) << QRect(0, 0, 1920, 1080) << 3.0;
    QTest::newRow("scale 2 right of one at negative x")
        << QRect(0, 0, 2560, 1440) << QRect(-1280, 0, 1280, 1024) << 2.0;
}

// Mutter without fractional scaling lays monitors out in device pixels, and Qt reports that
// layout as the screens' geometry while it gives the screen its scale as ratio: the portal's
// picture then has the desktop's very size. The crop is the screen's rectangle as it stands, and
// the snapshot takes the screen's ratio, so it covers the full-screen window once, not twice.
void DesktopCropTest::layoutInDevicePixels() {
    QFETCH(QRect, primary);
    QFETCH(QRect, other);
    QFETCH(qreal, screenRatio);
    std::vector<QRect> screens{primary};
    if (!other.isNull())
        screens.push_back(other);
    const QRect desktop = bounds(screens);

    const ScreenCrop crop = cropToScreen(desktop.size(), desktop, primary, screenRatio);

    QCOMPARE(crop.ratio, screenRatio);
    QCOMPARE(crop.pixels, primary.translated(-desktop.topLeft()));
    // The full-screen window is the screen's device size over its ratio; its last logical
    // point names the screen's last device pixel.
    const QSizeF window = QSizeF(primary.size()) / screenRatio;
    const QPointF samples[] = {{0, 0}, {0.5, 0.5}, {window.width() - 0.01, window.height() - 0.01}};
    for (const QPointF local : samples) {
        const QPoint pixel =
            crop.pixels.topLeft() + snapshotPixel(local, QPointF(0, 0), crop.ratio);
        QVERIFY2(crop.pixels.contains(pixel),
                 qPrintable(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y())));
    }
    QCOMPARE(crop.pixels.topLeft() +
                 snapshotPixel(QPointF(window.width() - 0.01, window.height() - 0.01),
                               QPointF(0, 0), crop.ratio),
             crop.pixels.bottomRight());
}

QTEST_APPLESS_MAIN(DesktopCropTest)
#include "DesktopCropTest.moc"
