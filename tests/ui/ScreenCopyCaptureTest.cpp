// The compositor's screen copy and the portal behind it: a copy that covers the screen is the
// snapshot, at the ratio of its pixels to the screen's logical size; anything else goes to the
// portal, whose answer and failure reach the caller unchanged.
#include "SniffFixtures.hpp"

#include "CaptureError.hpp"
#include "ScreenCopyCapture.hpp"

#include <QTest>

#include <memory>

using namespace lumidrop;
using namespace sniff_fixtures;

class ScreenCopyCaptureTest : public QObject {
    Q_OBJECT

private:
    // A screen copy handing out `copy`, in front of a fake portal; counts both.
    struct Rig {
        explicit Rig(QImage copy) {
            auto portal = std::make_unique<FakeCapture>();
            fallback = portal.get();
            capture =
                std::make_unique<ScreenCopyCapture>(std::move(portal), [this, copy](QScreen& s) {
                    ++copies;
                    copied = &s;
                    return copy;
                });
        }
        FakeCapture* fallback;
        std::unique_ptr<ScreenCopyCapture> capture;
        int copies = 0;
        QScreen* copied = nullptr;
    };

private slots:
    void aCopyCoveringTheScreenIsTheSnapshot() {
        for (const char* name : {"A-Primary", "C-Narrow"}) {
            QScreen* screen = screenNamed(name);
            QVERIFY(screen);
            const QImage copy = patternImage(deviceSize(*screen), 1);
            Rig rig(copy);
            const QImage image = rig.capture->grab(*screen);
            QCOMPARE(rig.copied, screen);
            QCOMPARE(rig.fallback->grabs, 0);
            QCOMPARE(image.size(), copy.size());
            QVERIFY(qAbs(image.devicePixelRatio() - screen->devicePixelRatio()) < 1e-3);
            // Untouched: the first and the last pixel are the output's own.
            QCOMPARE(image.pixel(0, 0), copy.pixel(0, 0));
            const QPoint last(copy.width() - 1, copy.height() - 1);
            QCOMPARE(image.pixel(last), copy.pixel(last));
        }
    }

    // No protocol, a refusal, or a copy that is not of this screen's shape (a turned output,
    // another output): the portal answers instead, every time.
    void otherwiseThePortalAnswers() {
        QScreen* screen = screenNamed("A-Primary");
        QVERIFY(screen);
        const QSize device = deviceSize(*screen);
        const struct {
            const char* what;
            QImage copy;
        } cases[] = {
            {"nothing copied", QImage()},
            {"turned", patternImage(device.transposed(), 1)},
            {"another output's shape", patternImage(QSize(device.width(), device.height() / 2), 1)},
        };
        for (const auto& each : cases) {
            Rig rig(each.copy);
            for (int sniff = 1; sniff <= 2; ++sniff) {
                const QImage image = rig.capture->grab(*screen);
                QVERIFY2(rig.fallback->grabs == sniff, each.what);
                QVERIFY2(rig.copies == sniff, each.what);
                QVERIFY2(image.size() == device, each.what);
                QVERIFY2(image.pixel(5, 7) == patternColour(5, 7), each.what);
            }
        }
    }

    void thePortalsFailureIsTheSniffsFailure() {
        QScreen* screen = screenNamed("A-Primary");
        QVERIFY(screen);
        Rig rig{QImage()};
        rig.fallback->failure = "Failed to get raw image from device";
        try {
            rig.capture->grab(*screen);
            QFAIL("no failure");
        } catch (const CaptureError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Failed to get raw image from device"));
        }
    }
};

QTEST_MAIN(ScreenCopyCaptureTest)
#include "ScreenCopyCaptureTest.moc"
