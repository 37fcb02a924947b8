// Where the pick window puts things: the pointer-to-pixel mapping and the preview square.
#include "PickGeometry.hpp"

#include <QtTest>

using lumidrop::logicalCover;
using lumidrop::previewFill;
using lumidrop::previewFrame;
using lumidrop::snapshotPixel;

// The mapping and the preview are pure arithmetic, so the tests sweep whole screens where they can
// and use named rows for the turning points.
class PickGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void pointerNamesTheDevicePixel_data();
    void pointerNamesTheDevicePixel();
    void pointerOffTheScreenNamesAPixelOutside();
    void previewFrame_data();
    void previewFrame();
    void previewStaysOnAScreenOfAtLeast120();
    void logicalCoverHoldsTheDeviceRectangle();
};

// Qt reports a native pointer position n as origin + n / ratio, and a position inside the
// pixel a little more; both must name pixel n, on screens anywhere on the desk.
void PickGeometryTest::pointerNamesTheDevicePixel_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("screen");
    const qreal ratios[] = {1.0, 1.25, 1.5, 2.0};
    // Negative origins stand for screens to the left of the primary one or above it.
    const QPoint origins[] = {{0, 0}, {1280, 0}, {-1920, 0}, {0, -1080}, {2560, 412}};
    for (qreal ratio : ratios)
        for (QPoint origin : origins)
            QTest::addRow("ratio %g at %d,%d", ratio, origin.x(), origin.y())
                << ratio << origin << QSize(1920, 1080);
    // 1366 / 1.5 is about 910.67, so the logical width of this screen is not a whole number.
    QTest::addRow("ratio 1.5 on 1366 x 768") << 1.5 << QPoint(1920, 0) << QSize(1366, 768);
    QTest::addRow("ratio 1.25 on 3840 x 2160") << 1.25 << QPoint(0, 0) << QSize(3840, 2160);
}

void PickGeometryTest::pointerNamesTheDevicePixel() {
    QFETCH(qreal, ratio);
    QFETCH(QPoint, origin);
    QFETCH(QSize, screen);
    const QPointF logicalOrigin(origin);
    for (int n = 0; n < screen.width(); ++n) {
        // The row runs along with the column, which exercises both axes without visiting every
        // pixel: on 1920 x 1080, column 1500 is paired with row 420.
        const int row = n % screen.height();
        // Dividing, adding the origin and going back can land a hair under n, so cutting off the
        // fraction alone could name pixel n - 1.
        const QPointF onEdge = logicalOrigin + QPointF(n / ratio, row / ratio);
        // At 0.99 of the way through, the answer is still n. Rounding to the nearest pixel would
        // turn 3.99 into 4.
        const QPointF inside = logicalOrigin + QPointF((n + 0.99) / ratio, (row + 0.5) / ratio);
        QCOMPARE(snapshotPixel(onEdge, logicalOrigin, ratio), QPoint(n, row));
        QCOMPARE(snapshotPixel(inside, logicalOrigin, ratio), QPoint(n, row));
    }
    // The loop pairs the last column with some other row on most screens, so the bottom right
    // corner gets its own check.
    const QPoint last(screen.width() - 1, screen.height() - 1);
    const QPointF lastEdge = logicalOrigin + QPointF(last) / ratio;
    QCOMPARE(snapshotPixel(lastEdge, logicalOrigin, ratio), last);
}

void PickGeometryTest::pointerOffTheScreenNamesAPixelOutside() {
    const QPointF origin(1280, 0);
    // (1279.5 - 1280) * 1.5 is -0.75, which must go down to -1. Cutting toward zero would give 0,
    // a pixel on the screen.
    QCOMPARE(snapshotPixel(QPointF(1279.5, 10), origin, 1.5), QPoint(-1, 15));
    // 1280 * 1.5 = 1920 is one past the last column of a 1920-pixel screen; the result is not
    // clamped.
    QCOMPARE(snapshotPixel(QPointF(1280 + 1280, 10), origin, 1.5), QPoint(1920, 15));
    QCOMPARE(snapshotPixel(QPointF(0, 0), origin, 1.0), QPoint(-1280, 0));
}

void PickGeometryTest::previewFrame_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("frame");
    // Rectangles as first and last pixel, both inclusive.
    auto r = [](int left, int top, int right, int bottom) {
        // This QRect constructor counts both corners in, so 969 to 1018 is 50 pixels wide.
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    // The square starts 10 after the pointer while twice the coordinate is below the screen size,
    // and 60 before it otherwise. Column 959 gives 1918 < 1920 and a left edge of 969; column 960
    // gives 900. Rows follow the same rule.
    const QSize hd(1920, 1080);
    QTest::newRow("1920: column 959 keeps it right")
        << hd << QPoint(959, 100) << r(969, 110, 1018, 159);
    QTest::newRow("1920: column 960 flips it left")
        << hd << QPoint(960, 100) << r(900, 110, 949, 159);
    QTest::newRow("1080: row 539 keeps it below")
        << hd << QPoint(100, 539) << r(110, 549, 159, 598);
    QTest::newRow("1080: row 540 flips it above")
        << hd << QPoint(100, 540) << r(110, 480, 159, 529);
    // With an odd size the middle pixel still counts as the first half: 2 * 682 = 1364 is below
    // 1365, 2 * 683 = 1366 is not.
    const QSize odd(1365, 767);
    QTest::newRow("1365: column 682 keeps it right")
        << odd << QPoint(682, 10) << r(692, 20, 741, 69);
    QTest::newRow("1365: column 683 flips it left")
        << odd << QPoint(683, 10) << r(623, 20, 672, 69);
    QTest::newRow("767: row 383 keeps it below") << odd << QPoint(10, 383) << r(20, 393, 69, 442);
    QTest::newRow("767: row 384 flips it above") << odd << QPoint(10, 384) << r(20, 324, 69, 373);
    QTest::newRow("top-left quarter") << hd << QPoint(300, 200) << r(310, 210, 359, 259);
    QTest::newRow("top-right quarter") << hd << QPoint(1500, 200) << r(1440, 210, 1489, 259);
    QTest::newRow("bottom-left quarter") << hd << QPoint(300, 900) << r(310, 840, 359, 889);
    QTest::newRow("bottom-right quarter") << hd << QPoint(1500, 900) << r(1440, 840, 1489, 889);
    QTest::newRow("first pixel") << hd << QPoint(0, 0) << r(10, 10, 59, 59);
    QTest::newRow("last pixel") << hd << QPoint(1919, 1079) << r(1859, 1019, 1908, 1068);
}

void PickGeometryTest::previewFrame() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, frame);
    // The namespace is spelled out because this slot has the same name and hides the function
    // under test.
    QCOMPARE(lumidrop::previewFrame(pointer, screen), frame);
    // The fill is the frame less one pixel on each side: 48 x 48 inside 50 x 50.
    QCOMPARE(previewFill(lumidrop::previewFrame(pointer, screen)), frame.adjusted(1, 1, -1, -1));
}

// On a width of 120, column 59 puts the square at 69 to 118 and column 60 puts it at 0 to 49, so
// both turning points stay inside. The odd sizes try the same where the halves are unequal.
void PickGeometryTest::previewStaysOnAScreenOfAtLeast120() {
    for (const QSize screen : {QSize(120, 120), QSize(121, 137), QSize(1365, 767)}) {
        const QRect bounds(QPoint(0, 0), screen);
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (!bounds.contains(lumidrop::previewFrame(QPoint(x, y), screen)))
                    QFAIL(qPrintable(QStringLiteral("square leaves a %1 x %2 screen at %3,%4")
                                         .arg(screen.width())
                                         .arg(screen.height())
                                         .arg(x)
                                         .arg(y)));
    }
}

// A repaint of the cover must reach every device pixel of the square at any ratio.
void PickGeometryTest::logicalCoverHoldsTheDeviceRectangle() {
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 1.75}) {
        for (int left = 0; left < 12; ++left) {
            // The top is offset by 7 from the left, so rows and columns meet different fractions
            // of a logical pixel.
            const QRect device(left, 7 + left, 50, 50);
            const QRect logical = logicalCover(device, ratio);
            const QRectF back(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                              logical.height() * ratio);
            // Scaled back, the cover must hold the square, but no longer do so once a logical
            // pixel is taken off every side. One tight side is enough to satisfy that second half,
            // hence the check of each edge below.
            QVERIFY2(back.contains(QRectF(device)) &&
                         !back.adjusted(ratio, ratio, -ratio, -ratio).contains(QRectF(device)),
                     qPrintable(QStringLiteral("ratio %1 left %2").arg(ratio).arg(left)));
            // Edge by edge: each side is the logical line that holds the device one, not the
            // next one out.
            const auto holds = [ratio](int first, int last, int deviceFirst, int deviceEnd) {
                // The end is exclusive here. At ratio 1.5, device columns 1 to 50 end at 51:
                // logical 0 holds column 1, and logical 33 spans 49.5 to 51, so the cover is 0 to
                // 33.
                return first * ratio <= deviceFirst && deviceFirst < (first + 1) * ratio &&
                       last * ratio < deviceEnd && deviceEnd <= (last + 1) * ratio;
            };
            QVERIFY2(holds(logical.left(), logical.right(), device.left(), device.right() + 1),
                     qPrintable(QStringLiteral("ratio %1 left %2 columns").arg(ratio).arg(left)));
            QVERIFY2(holds(logical.top(), logical.bottom(), device.top(), device.bottom() + 1),
                     qPrintable(QStringLiteral("ratio %1 left %2 rows").arg(ratio).arg(left)));
        }
    }
}

// Only geometry types are used, so a core application without a display will do.
QTEST_GUILESS_MAIN(PickGeometryTest)
#include "PickGeometryTest.moc"
