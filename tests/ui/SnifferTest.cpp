// A sniff from the main window: the Sniff button clicked, the pick window driven with pointer
// events, and the picked colour in every control. Runs at each desktop scale, with the primary
// screen right of another one; the capture hands out an image whose every pixel differs.
#include "SniffFixtures.hpp"

#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "FailureReport.hpp"
#include "MainWindow.hpp"
#include "QtText.hpp"
#include "SniffWindow.hpp"
#include "WindowParts.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using lumidrop::MainWindow;
using lumidrop::SniffWindow;
using namespace sniff_fixtures;

namespace {

QString webCode(QRgb rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString decCode(QRgb rgb) {
    return QString::number(rgb & 0xFFFFFF);
}

} // namespace

class SnifferTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void coversThePrimaryWithOneSnapshot();
    void anyButtonPicks_data();
    void anyButtonPicks();
    void pickSetsEveryControl();
    void releaseWithoutMovePicksThePixelUnderThePointer();
    void closeRequestChangesNothing();
    void keysDoNothing();
    void dragOffThePrimaryPicksNothing();
    void captureFailureIsReportedAndShowsNoWindow();

private:
    // Clicks Sniff and runs `during` inside the sniff; returns when the sniff has ended.
    void Sniff(const std::function<void(SniffWindow&)>& during);
    void Pick(SniffWindow& form, QPoint pixel, Qt::MouseButton button = Qt::LeftButton);
    void applyDecimalCode(const QString& text);

    // The window reads and writes its settings file in the working folder: a scratch one.
    QTemporaryDir workDir_;
    QString previousDir_;
    std::unique_ptr<MainWindow> frm_;
    WindowParts ui() const { return WindowParts(*frm_); }
    // The decimal code text last applied: the same text again applies nothing.
    QString lastDecimalText() const {
        return lumidrop::fromUtf8(frm_->colourEditor().lastDecimalText());
    }
    // The running sniff's pick window; none once the sniff has ended.
    SniffWindow* pickWindow() const { return frm_->findChild<SniffWindow*>(); }
    FakeCapture* capture_ = nullptr;
    QStringList reports_;
    QTimer boxCloser_;
    bool leftOpen_ = false;
};

void SnifferTest::initTestCase() {
    QVERIFY(workDir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(workDir_.path());
}

void SnifferTest::cleanupTestCase() {
    QDir::setCurrent(previousDir_);
}

void SnifferTest::init() {
    frm_ = std::make_unique<MainWindow>();
    auto capture = std::make_unique<FakeCapture>();
    capture_ = capture.get();
    frm_->setScreenCapture(std::move(capture));
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    // Any failure report is answered with OK and kept, so a stray one fails the test, not hangs.
    reports_.clear();
    connect(&boxCloser_, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reports_ << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    boxCloser_.start(20);
    leftOpen_ = false;
}

void SnifferTest::cleanup() {
    boxCloser_.stop();
    boxCloser_.disconnect();
    frm_.reset();
}

void SnifferTest::Sniff(const std::function<void(SniffWindow&)>& during) {
    QTimer::singleShot(0, this, [this, during] {
        SniffWindow* form = pickWindow();
        if (form == nullptr)
            return;
        if (QTest::qWaitForWindowExposed(form))
            during(*form);
        if (pickWindow() != nullptr && pickWindow()->isVisible()) {
            leftOpen_ = true;
            pickWindow()->reject();
        }
    });
    QTest::mouseClick(ui().sniffButton, Qt::LeftButton);
}

void SnifferTest::Pick(SniffWindow& form, QPoint pixel, Qt::MouseButton button) {
    sendPointer(&form, QEvent::MouseMove, pixel);
    sendPointer(&form, QEvent::MouseButtonPress, pixel, button, button);
    sendPointer(&form, QEvent::MouseButtonRelease, pixel, button, Qt::NoButton);
}

void SnifferTest::applyDecimalCode(const QString& text) {
    ui().decimalField->setText(text);
    ui().decimalField->setFocus();
    QTest::keyClick(ui().decimalField, Qt::Key_Return);
    QCOMPARE(lastDecimalText(), text);
}

void SnifferTest::coversThePrimaryWithOneSnapshot() {
    QScreen* primary = QGuiApplication::primaryScreen();
    Sniff([&](SniffWindow& form) {
        QCOMPARE(form.geometry(), primary->geometry());
        QCOMPARE(form.windowHandle()->screen(), primary);
        QVERIFY(form.isModal());
        QCOMPARE(QApplication::activeModalWidget(), &form);
        // The eyedropper from the embedded cursor file, its hotspot at the tip.
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(form.cursor().hotSpot(), QPoint(1, 30));
        QCOMPARE(form.pixels().size(), deviceSize(*primary));
        // The window, the pixel reads and the capture's own image: one buffer.
        QCOMPARE(form.pixels().image().constBits(), capture_->image.constBits());
        Pick(form, QPoint(10, 10));
        QCOMPARE(form.pixels().image().constBits(), capture_->image.constBits());
    });
    QVERIFY(!leftOpen_);
    QCOMPARE(pickWindow(), nullptr);
    QVERIFY(capture_->image.isDetached());
    Sniff([&](SniffWindow& form) { form.reject(); });
    QCOMPARE(capture_->grabs, 2);
    QVERIFY(reports_.isEmpty());
}

void SnifferTest::anyButtonPicks_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pixel");
    const QSize size = deviceSize(*QGuiApplication::primaryScreen());
    const QPoint last(size.width() - 1, size.height() - 1);
    QTest::newRow("left, first pixel") << Qt::LeftButton << QPoint(0, 0);
    QTest::newRow("right, last pixel") << Qt::RightButton << last;
    QTest::newRow("middle, top-right pixel") << Qt::MiddleButton << QPoint(last.x(), 0);
    QTest::newRow("left, bottom-left pixel") << Qt::LeftButton << QPoint(0, last.y());
    QTest::newRow("right, odd pixel in the middle") << Qt::RightButton << QPoint(1001, 333);
    QTest::newRow("middle, next to it") << Qt::MiddleButton << QPoint(1002, 334);
}

void SnifferTest::anyButtonPicks() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pixel);
    ui().webCodeField->setText(QStringLiteral("#ABCDEF"));
    Sniff([&](SniffWindow& form) {
        sendPointer(&form, QEvent::MouseMove, pixel);
        QVERIFY(!form.previewFrameRect().isEmpty());
        sendPointer(&form, QEvent::MouseButtonPress, pixel, button, button);
        QVERIFY(form.isVisible());
        sendPointer(&form, QEvent::MouseButtonRelease, pixel, button, Qt::NoButton);
    });
    QVERIFY(!leftOpen_);
    const QRgb expected = patternColour(pixel.x(), pixel.y());
    QCOMPARE(ui().webCodeField->text(), webCode(expected));
    QCOMPARE(ui().decimalField->text(), decCode(expected));
    QVERIFY(reports_.isEmpty());
}

// Pixel (255, 0) of the pattern is pure red.
void SnifferTest::pickSetsEveryControl() {
    applyDecimalCode(QStringLiteral("4242"));
    Sniff([&](SniffWindow& form) { Pick(form, QPoint(255, 0)); });
    QCOMPARE(ui().colourPanel->color(), 0x0000FFu);
    QCOMPARE(ui().redSpin->value(), 255);
    QCOMPARE(ui().greenSpin->value(), 0);
    QCOMPARE(ui().blueSpin->value(), 0);
    QCOMPARE(ui().redSlider->position(), 255);
    QCOMPARE(ui().greenSlider->position(), 0);
    QCOMPARE(ui().blueSlider->position(), 0);
    QCOMPARE(ui().decimalField->text(), QStringLiteral("16711680"));
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#FF0000"));
    QCOMPARE(lastDecimalText(), QStringLiteral("4242"));
}

// The release's own position plays no part: without a move the pick is where the pointer was
// when the sniff began.
void SnifferTest::releaseWithoutMovePicksThePixelUnderThePointer() {
    QScreen* primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary->devicePixelRatio();
    QCursor::setPos(primary->geometry().topLeft() + QPoint(400, 200));
    const QPoint expected(qRound(400 * ratio), qRound(200 * ratio));
    Sniff([&](SniffWindow& form) {
        QCOMPARE(form.pointedPixel(), expected);
        sendPointer(&form, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    });
    QVERIFY(!leftOpen_);
    QCOMPARE(ui().webCodeField->text(), webCode(patternColour(expected.x(), expected.y())));
}

void SnifferTest::closeRequestChangesNothing() {
    ui().webCodeField->setText(QStringLiteral("#123456"));
    ui().decimalField->setText(QStringLiteral("99"));
    QPointer<SniffWindow> closed;
    Sniff([&](SniffWindow& form) {
        closed = &form;
        sendPointer(&form, QEvent::MouseMove, QPoint(300, 300));
        QCloseEvent request;
        QCoreApplication::sendEvent(form.windowHandle(), &request);
    });
    QVERIFY(!leftOpen_);
    QVERIFY(closed.isNull());
    QCOMPARE(pickWindow(), nullptr);
    QVERIFY(capture_->image.isDetached());
    QCOMPARE(ui().colourPanel->color(), 0u);
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#123456"));
    QCOMPARE(ui().decimalField->text(), QStringLiteral("99"));
    QCOMPARE(ui().redSpin->value(), 0);
}

void SnifferTest::keysDoNothing() {
    Sniff([&](SniffWindow& form) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_F4})
            QTest::keyClick(&form, key);
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        Pick(form, QPoint(20, 30));
    });
    QVERIFY(!leftOpen_);
    QCOMPARE(ui().webCodeField->text(), webCode(patternColour(20, 30)));
}

// A drag onto the screen on the left: the pointer lies outside the snapshot, so there is no
// square, a release picks nothing, and nothing is reported; back on the primary all works.
void SnifferTest::dragOffThePrimaryPicksNothing() {
    Sniff([&](SniffWindow& form) {
        sendPointer(&form, QEvent::MouseMove, QPoint(100, 100));
        sendPointer(&form, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton,
                    Qt::LeftButton);
        sendPointer(&form, QEvent::MouseMove, QPoint(-30, 100), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(form.pointedPixel().x(), -30);
        QVERIFY(form.previewFrameRect().isEmpty());
        const QSize size = form.pixels().size();
        sendPointer(&form, QEvent::MouseMove, QPoint(size.width() + 4, size.height() + 9),
                    Qt::NoButton, Qt::LeftButton);
        sendPointer(&form, QEvent::MouseButtonRelease, QPoint(size.width() + 4, size.height() + 9),
                    Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(ui().colourPanel->color(), 0u);
        Pick(form, QPoint(500, 400));
    });
    QVERIFY(!leftOpen_);
    QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join(QLatin1Char('\n'))));
    QCOMPARE(ui().webCodeField->text(), webCode(patternColour(500, 400)));
}

void SnifferTest::captureFailureIsReportedAndShowsNoWindow() {
    capture_->failure = "Failed to get raw image from device";
    ui().webCodeField->setText(QStringLiteral("#00FF00"));
    bool pickWindowSeen = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            pickWindowSeen = pickWindowSeen || qobject_cast<SniffWindow*>(w) != nullptr;
    });
    watcher.start(5);
    QTest::mouseClick(ui().sniffButton, Qt::LeftButton);
    watcher.stop();
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_[0].contains(QStringLiteral("Failed to get raw image from device")),
             qPrintable(reports_[0]));
    QVERIFY(!pickWindowSeen);
    QCOMPARE(pickWindow(), nullptr);
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#00FF00"));
    QCOMPARE(ui().colourPanel->color(), 0u);
    // The failure ended inside the click's handler, not in the middle of Qt's: the button is
    // released and the window takes input as before.
    QVERIFY(!ui().sniffButton->isDown());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    applyDecimalCode(QStringLiteral("255"));
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#0000FF"));
    QCOMPARE(ui().blueSlider->position(), 255);
    // The next click tries again.
    capture_->failure.reset();
    Sniff([&](SniffWindow& form) { Pick(form, QPoint(7, 8)); });
    QCOMPARE(ui().webCodeField->text(), webCode(patternColour(7, 8)));
}

int main(int argc, char** argv) {
    // A plain application, without the program's last-resort catch-all in notify(): a failure
    // reaches the error box only through the window's own boundary, and one that escaped it
    // would fail the test function it unwound into.
    QApplication app(argc, argv);
    lumidrop::FailureReport::setInitialised(true);
    SnifferTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SnifferTest.moc"
