// Qt on xcb inside a Wayland session: when the snapshot comes from the compositor, and how the
// compositor's picture of an output lies on Xwayland's smaller screen at a scale above 1.
#include "SniffFixtures.hpp"

#include "CaptureError.hpp"
#include "ScreenCaptureFactory.hpp"
#include "Xwayland.hpp"
#include "XwaylandScreen.hpp"
#include "XwaylandScreenCapture.hpp"

#include <QTest>

#include <memory>

using namespace lumidrop;
using namespace sniff_fixtures;

class XwaylandCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void theCompositorAnswersOnlyForXwaylandInAWaylandSession() {
        const struct {
            const char* platform;
            bool xwayland, session;
            CaptureKind kind;
        } cases[] = {
            {"xcb", true, true, CaptureKind::Xwayland},
            // A rootful Xwayland on an X11 desktop holds its own screen.
            {"xcb", true, false, CaptureKind::X11},
            {"xcb", false, true, CaptureKind::X11},
            {"xcb", false, false, CaptureKind::X11},
            // Qt on Wayland stays there, Xwayland or not.
            {"wayland", true, true, CaptureKind::Wayland},
            {"wayland-egl", false, true, CaptureKind::Wayland},
            {"windows", false, false, CaptureKind::Qt},
            {"offscreen", true, true, CaptureKind::Qt},
        };
        for (const auto& each : cases)
            QVERIFY2(captureKind(QString::fromLatin1(each.platform), each.xwayland, each.session) ==
                         each.kind,
                     each.platform);
    }

    void xwaylandAndTheSessionAreRecognised() {
        QVERIFY(isXwaylandServer(true, {QStringLiteral("HEADLESS-1")}));
        QVERIFY(isXwaylandServer(false, {QStringLiteral("XWAYLAND0")}));
        QVERIFY(
            isXwaylandServer(false, {QStringLiteral("XWAYLAND1"), QStringLiteral("XWAYLAND0")}));
        QVERIFY(!isXwaylandServer(false, {QStringLiteral("HDMI-1"), QStringLiteral("eDP-1")}));
        QVERIFY(
            !isXwaylandServer(false, {QStringLiteral("XWAYLAND"), QStringLiteral("xwayland0")}));
        QVERIFY(!isXwaylandServer(false, {}));

        QVERIFY(isWaylandSession(QStringLiteral("wayland-1"), QString()));
        QVERIFY(isWaylandSession(QString(), QStringLiteral("wayland")));
        QVERIFY(!isWaylandSession(QString(), QStringLiteral("x11")));
        QVERIFY(!isWaylandSession(QString(), QString()));
    }

    // At scale 1 the output's picture is the screen's, kept as it is.
    void theSameSizeIsKeptWithoutACopy() {
        QImage device = patternImage(QSize(64, 48), 1);
        const uchar* bits = device.constBits();
        const QImage image = onScreenPixels(std::move(device), QSize(64, 48), 1.5);
        QCOMPARE(image.constBits(), bits);
        QCOMPARE(image.devicePixelRatio(), 1.5);
        QCOMPARE(image.pixel(63, 47), patternColour(63, 47));
    }

    // Each X11 pixel shows the first device pixel inside its part of the output: at scale 2
    // its top-left one, so neither shifted nor off by one at the far edges; at 1.5 and 1.25
    // one that starts inside the pixel, never beyond the picture.
    void eachScreenPixelTakesTheFirstDevicePixelInsideIt() {
        const struct {
            QSize device, screen;
        } cases[] = {
            {{1280, 1024}, {640, 512}},
            {{1280, 1024}, {853, 683}},
            {{1280, 1024}, {1024, 819}},
            {{300, 200}, {100, 100}}, // not one scale for both directions
        };
        for (const auto& each : cases) {
            const QImage image = onScreenPixels(patternImage(each.device, 1), each.screen, 1);
            QCOMPARE(image.size(), each.screen);
            QCOMPARE(image.format(), QImage::Format_RGB32);
            const double sx = double(each.device.width()) / each.screen.width();
            const double sy = double(each.device.height()) / each.screen.height();
            for (int y = 0; y < each.screen.height(); ++y) {
                for (int x = 0; x < each.screen.width(); ++x) {
                    const QRgb got = image.pixel(x, y);
                    const int dx = qRed(got) | (qBlue(got) >> 4) << 8;
                    const int dy = qGreen(got) | (qBlue(got) & 0x0F) << 8;
                    // The first device pixel whose left edge is at or right of the X11 pixel's.
                    if (dx < x * sx - 1e-9 || dx - 1 >= x * sx - 1e-9 || dy < y * sy - 1e-9 ||
                        dy - 1 >= y * sy - 1e-9)
                        QFAIL(qPrintable(QStringLiteral("%1x%2: pixel %3,%4 shows %5,%6")
                                             .arg(each.screen.width())
                                             .arg(each.screen.height())
                                             .arg(x)
                                             .arg(y)
                                             .arg(dx)
                                             .arg(dy)));
                }
            }
        }
        QCOMPARE(onScreenPixels(patternImage({1280, 1024}, 1), {640, 512}, 1).pixel(639, 511),
                 patternColour(1278, 1022));
    }

    // Under Xwayland at scale 2 the output's copy has twice the screen's pixels; the snapshot
    // has the screen's, at the screen's ratio, so the X11 pick window shows it 1:1.
    void theSnapshotHasTheScreensPixels() {
        for (const char* name : {"A-Primary", "C-Narrow"}) {
            QScreen* screen = screenNamed(name);
            QVERIFY(screen);
            auto wayland = std::make_unique<FakeCapture>();
            wayland->image = patternImage(deviceSize(*screen) * 2, 2);
            wayland->grabbedSize = deviceSize(*screen);
            FakeCapture* fake = wayland.get();
            XwaylandScreenCapture capture(std::move(wayland));
            const QImage image = capture.grab(*screen);
            QCOMPARE(fake->grabs, 1);
            QCOMPARE(image.size(), deviceSize(*screen));
            QCOMPARE(image.devicePixelRatio(), screen->devicePixelRatio());
            const QPoint last(image.width() - 1, image.height() - 1);
            QCOMPARE(image.pixel(0, 0), patternColour(0, 0));
            QCOMPARE(image.pixel(3, 5), patternColour(6, 10));
            QCOMPARE(image.pixel(last), patternColour(last.x() * 2, last.y() * 2));
        }
    }

    // Where neither the screen copy nor the portal answers, the sniff fails; it never shows
    // a black or empty snapshot.
    void noPictureIsAFailure() {
        QScreen* screen = screenNamed("A-Primary");
        QVERIFY(screen);
        auto refusing = std::make_unique<FakeCapture>();
        refusing->failure = "Failed to get raw image from device";
        XwaylandScreenCapture refused(std::move(refusing));
        QVERIFY_THROWS_EXCEPTION(CaptureError, refused.grab(*screen));

        struct Empty : ScreenCapture {
            QImage grab(QScreen&) override { return {}; }
        };
        XwaylandScreenCapture empty(std::make_unique<Empty>());
        QVERIFY_THROWS_EXCEPTION(CaptureError, empty.grab(*screen));
    }
};

QTEST_MAIN(XwaylandCaptureTest)
#include "XwaylandCaptureTest.moc"
