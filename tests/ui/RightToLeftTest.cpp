// The window right to left, as an Arabic translation makes it: sliders that grow from the
// right, right-aligned fields, and a sniff that picks the same pixel with the preview at the
// same place as left to right.
#include "MainWindow.hpp"
#include "SniffFixtures.hpp"
#include "SniffWindow.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace lumidrop;

namespace {

// The slider's own style option, as it paints with it.
struct SliderOption : ChannelSlider {
    // Nothing is constructed or cast here: naming the protected initStyleOption through the
    // derived struct is what gives access, and the resulting member pointer then works on a plain
    // ChannelSlider.
    static QStyleOptionSlider of(const ChannelSlider* slider) {
        QStyleOptionSlider option;
        (slider->*(&SliderOption::initStyleOption))(&option);
        return option;
    }
};

// The x lies in the slider's own coordinates. The style works it out from the option, which
// carries the layout direction, so a mirrored slider gives a mirrored centre.
int handleCentre(const ChannelSlider* slider) {
    const QStyleOptionSlider option = SliderOption::of(slider);
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center()
        .x();
}

// `done` stays false when the pick window never came up, so the default values can't pass for a
// real pick.
struct Picked {
    Colour colour = 0;
    QRect preview;
    bool done = false;
};

} // namespace

class RightToLeftTest : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    QString previousDir_;
    QTranslator arabic_;

    // The settings file goes first, so that nothing an earlier window saved reaches this one.
    std::unique_ptr<MainWindow> openWindow() {
        QFile::remove(QStringLiteral("lumidrop.cfg"));
        auto window = std::make_unique<MainWindow>();
        window->setScreenCapture(std::make_unique<sniff_fixtures::FakeCapture>());
        window->show();
        return window;
    }

    // A sniff over the pattern that picks the pixel at `at`.
    static Picked sniffAt(MainWindow& window, QPoint at) {
        Picked picked;
        // Queued before the click, because the click returns only once the sniff has ended; the
        // timer fires inside the sniff's own event loop. That also keeps the captured references
        // valid.
        QTimer::singleShot(0, &window, [&] {
            auto* form = qobject_cast<SniffWindow*>(QApplication::activeModalWidget());
            if (form == nullptr || !QTest::qWaitForWindowExposed(form))
                return;
            // The move sets the pixel to pick, as the release's own position plays no part. The
            // preview is read before the release, which ends the sniff.
            sniff_fixtures::sendPointer(form, QEvent::MouseMove, at);
            picked.preview = form->previewFrameRect();
            sniff_fixtures::sendPointer(form, QEvent::MouseButtonPress, at, Qt::LeftButton,
                                        Qt::LeftButton);
            sniff_fixtures::sendPointer(form, QEvent::MouseButtonRelease, at, Qt::LeftButton,
                                        Qt::NoButton);
            picked.done = true;
        });
        QTest::mouseClick(WindowParts(window).sniffButton, Qt::LeftButton);
        picked.colour = window.colourEditor().colour();
        return picked;
    }

    void arabic(bool on) {
        if (on)
            QVERIFY(QCoreApplication::installTranslator(&arabic_));
        else
            QCoreApplication::removeTranslator(&arabic_);
        // Qt takes the direction from the translations, "QT_LAYOUT_DIRECTION".
        QCOMPARE(QApplication::layoutDirection(), on ? Qt::RightToLeft : Qt::LeftToRight);
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        // The settings file is named relative to the working folder, so it lands in the scratch
        // folder.
        QDir::setCurrent(workDir_.path());
        QVERIFY(arabic_.load(QStringLiteral(":/i18n/lumidrop_ar")));
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    void slidersGrowFromTheRight() {
        arabic(true);
        // Declared before the window, so the window is destroyed first and the translator removed
        // after it, also when a check returns early. The next test then starts left to right.
        const auto restore = qScopeGuard([this] { arabic(false); });
        const auto window = openWindow();
        for (ChannelSlider* slider : WindowParts(*window).sliders()) {
            slider->setValue(0);
            QVERIFY2(handleCentre(slider) > slider->width() / 2, qPrintable(slider->objectName()));
            slider->setValue(255);
            QVERIFY2(handleCentre(slider) < slider->width() / 2, qPrintable(slider->objectName()));
        }
    }

    void textRightAligned() {
        arabic(true);
        const auto restore = qScopeGuard([this] { arabic(false); });
        const auto window = openWindow();
        const WindowParts ui(*window);
        QList<const QLineEdit*> fields{ui.decimalField, ui.webCodeField};
        for (const ChannelSpinBox* spin : ui.spins())
            fields << spin->findChild<QLineEdit*>();
        for (const QLineEdit* field : fields) {
            // Alignment is stored as leading or trailing: a field set to AlignLeft shows at the
            // right here, and one set to AlignRight shows at the left unless AlignAbsolute is set.
            // Hence the check on the resolved value.
            const Qt::Alignment shown =
                QStyle::visualAlignment(field->layoutDirection(), field->alignment());
            QVERIFY2(shown & Qt::AlignRight,
                     qPrintable(field->parentWidget()->objectName() + u'/' + field->objectName()));
        }
    }

    // The pick window is the screen itself: right to left changes neither the pixel picked
    // nor where the preview goes.
    void sniffUnchanged() {
        const QPoint at(100, 60);
        Picked leftToRight;
        {
            // This scope closes the first window before the translator is installed, so its whole
            // life is left to right.
            const auto window = openWindow();
            leftToRight = sniffAt(*window, at);
        }
        arabic(true);
        const auto restore = qScopeGuard([this] { arabic(false); });
        const auto window = openWindow();
        const Picked rightToLeft = sniffAt(*window, at);
        // Checked first, since two sniffs that never ran would compare equal below.
        QVERIFY(leftToRight.done && rightToLeft.done);
        // Both coordinates are below 256, so pixel (100, 60) has red 100, green 60 and blue 0.
        const QRgb expected = sniff_fixtures::patternColour(at.x(), at.y());
        QCOMPARE(rightToLeft.colour,
                 rgbToColour(qRed(expected), qGreen(expected), qBlue(expected)));
        QCOMPARE(rightToLeft.colour, leftToRight.colour);
        QCOMPARE(rightToLeft.preview, leftToRight.preview);
    }
};

QTEST_MAIN(RightToLeftTest)
#include "RightToLeftTest.moc"
