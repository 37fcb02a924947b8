// The spin boxes' arrows on the screen after each way the current colour is written: an arrow
// at the end of the range looks disabled, every other one enabled, without waiting for some
// other repaint.
#include "ColorDialogParts.hpp"
#include "MainWindow.hpp"
#include "SniffFixtures.hpp"
#include "SniffWindow.hpp"
#include "WindowParts.hpp"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace lumidrop;

namespace {

// The part of the window the arrow takes, as the screen shows it and as a fresh paint of the
// spin box draws it.
struct ArrowPictures {
    // Taken from the screen, so it shows the arrow's last repaint, even when the value has changed
    // since.
    QImage onScreen;
    // Rendered afresh from the spin box's present state, so it serves as the reference for
    // onScreen.
    QImage painted;
};

// Asks the style where the arrow lies, then takes that rectangle twice: in window coordinates from
// the screen, in the spin box's own from grab().
ArrowPictures arrowPictures(ChannelSpinBox* spin, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    // The option has to describe the spin box as it is drawn, frame and button symbols included,
    // because the style works out the arrow's rectangle from them.
    option.initFrom(spin);
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QRect inSpin = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
    QWidget* window = spin->window();
    const QRect inWindow(spin->mapTo(window, inSpin.topLeft()), inSpin.size());
    ArrowPictures pictures;
    // Both pictures end up as Format_RGB32, so the comparison is about pixels and not about the
    // format each grab happens to return.
    pictures.onScreen = window->screen()
                            ->grabWindow(window->winId(), inWindow.x(), inWindow.y(),
                                         inWindow.width(), inWindow.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    pictures.painted = spin->grab(inSpin).toImage().convertToFormat(QImage::Format_RGB32);
    return pictures;
}

// Needs no knowledge of which arrow should be enabled: a stale arrow differs from its fresh paint.
// One differing arrow is enough to return false.
bool arrowsAsPainted(ChannelSpinBox* spin) {
    for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const ArrowPictures pictures = arrowPictures(spin, arrow);
        if (pictures.onScreen != pictures.painted)
            return false;
    }
    return true;
}

QColor colourOf(const QString& webCode) {
    return QColor(webCode);
}

} // namespace

class SpinArrowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    QString previousDir_;
    std::unique_ptr<MainWindow> w_;
    // The window receives the owning pointer in init(); this one is only for setting the picture,
    // and is to be used only while that window lives.
    sniff_fixtures::FakeCapture* capture_ = nullptr;
    WindowParts ui() const { return WindowParts(*w_); }

    using Write = std::function<void(SpinArrowsTest&, const QString& webCode)>;

    // Works as a user would: Ctrl+A and Delete empty the field, so the text replaces the old
    // content instead of joining it, and Return finishes the entry.
    void enter(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Index 0 is red, 1 green and anything else blue; the loops below rely on sliders() and
    // spins() having the same order.
    static int channel(const QColor& c, std::size_t i) {
        return i == 0 ? c.red() : i == 1 ? c.green() : c.blue();
    }

    // The colour changes one channel at a time: from black to #3A7BD5 it goes through (58, 0, 0)
    // and (58, 123, 0) before (58, 123, 213).
    void bySliders(const QString& code) {
        for (std::size_t i = 0; i < 3; ++i)
            ui().sliders()[i]->setValue(channel(colourOf(code), i));
    }
    // No Return is pressed, unlike in enter(), so the value has to follow the typing itself. The
    // keys go to the line edit inside the spin box.
    void byTypingInSpins(const QString& code) {
        for (std::size_t i = 0; i < 3; ++i) {
            QLineEdit* edit = ui().spins()[i]->findChild<QLineEdit*>();
            ui().spins()[i]->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::number(channel(colourOf(code), i)));
        }
    }
    void bySpinSteps(const QString& code) {
        for (std::size_t i = 0; i < 3; ++i) {
            ChannelSpinBox* spin = ui().spins()[i];
            // The difference may be negative: red goes 197 steps up from 58 to 255, and 255 steps
            // down from white to black.
            spin->stepBy(channel(colourOf(code), i) - spin->value());
        }
    }
    void byDecimalCode(const QString& code) {
        const QColor c = colourOf(code);
        // Red is the high byte here: #3A7BD5 is 58 * 65536 + 123 * 256 + 213 = 3832789.
        enter(ui().decimalField, QString::number(c.red() * 65536 + c.green() * 256 + c.blue()));
    }
    void byWebCode(const QString& code) { enter(ui().webCodeField, code); }
    void byChooser(const QString& code) {
        bool confirmed = false;
        // Queued before the click, because the click does not return until the modal dialog
        // closes; the timer fires in the dialog's event loop. With no colour dialog active,
        // confirmed stays false and the check after the click fails.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->setCurrentColor(colourOf(code));
            dialogButton(*dialog, QDialogButtonBox::Ok)->click();
            confirmed = true;
        });
        QTest::mouseClick(ui().chooseButton, Qt::LeftButton);
        QVERIFY(confirmed);
    }
    void bySwatch(const QString& code) {
        Swatch* swatch = ui().swatches[4];
        const QColor c = colourOf(code);
        // The swatch first gets the wanted colour, so that using it writes exactly that colour.
        swatch->setBrushColor(rgbToColour(c.red(), c.green(), c.blue()));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(swatch);
        QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
        // The action is started by name through the accessibility interface, with no mouse event
        // involved.
        accessible->actionInterface()->doAction(QStringLiteral("Use colour"));
    }
    void bySniff(const QString& code) {
        capture_->image = QImage(sniff_fixtures::deviceSize(*QGuiApplication::primaryScreen()),
                                 QImage::Format_RGB32);
        // The whole picture has one colour, so the point picked below does not matter.
        capture_->image.fill(colourOf(code));
        capture_->grabbedSize = capture_->image.size();
        bool picked = false;
        // As in byChooser(), the work is queued before the click that opens the modal window. It
        // also waits for exposure, so the pointer events reach a window that is already showing.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<SniffWindow*>(QApplication::activeModalWidget());
            if (form == nullptr || !QTest::qWaitForWindowExposed(form))
                return;
            const QPoint at(10, 10);
            sniff_fixtures::sendPointer(form, QEvent::MouseMove, at);
            sniff_fixtures::sendPointer(form, QEvent::MouseButtonPress, at, Qt::LeftButton,
                                        Qt::LeftButton);
            sniff_fixtures::sendPointer(form, QEvent::MouseButtonRelease, at, Qt::LeftButton,
                                        Qt::NoButton);
            picked = true;
        });
        QTest::mouseClick(ui().sniffButton, Qt::LeftButton);
        QVERIFY(picked);
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir_.isValid());
        // The settings file is named by a relative path in init(), so the tests run in a temporary
        // directory; the old one is put back at the end.
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    void init() {
        // Runs before each data row too, so no row starts from a settings file left by the one
        // before.
        QFile::remove(QStringLiteral("lumidrop.cfg"));
        w_ = std::make_unique<MainWindow>();
        auto capture = std::make_unique<sniff_fixtures::FakeCapture>();
        capture_ = capture.get();
        w_->setScreenCapture(std::move(capture));
        w_->show();
        // The pictures come from the screen, so the window must be showing before a test begins.
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    }
    void cleanup() { w_.reset(); }

    // The style draws a disabled arrow unlike an enabled one, or the comparison shows nothing.
    void disabledArrowLooksDifferent() {
        ChannelSpinBox* spin = ui().redSpin;
        // Relies on red being 0 in a new window, where the down arrow is disabled; at 128 it is
        // enabled.
        const QImage atZero = arrowPictures(spin, QStyle::SC_SpinBoxDown).painted;
        spin->setValue(128);
        QCOMPARE_NE(arrowPictures(spin, QStyle::SC_SpinBoxDown).painted, atZero);
    }

    // Each row holds a pointer to one of the member functions above, which the test calls on
    // itself with the colour's web code.
    void arrowsFollowEveryWrite_data() {
        QTest::addColumn<Write>("write");
        QTest::newRow("sliders") << Write(&SpinArrowsTest::bySliders);
        QTest::newRow("typed into the spin boxes") << Write(&SpinArrowsTest::byTypingInSpins);
        QTest::newRow("spin box steps") << Write(&SpinArrowsTest::bySpinSteps);
        QTest::newRow("decimal code") << Write(&SpinArrowsTest::byDecimalCode);
        QTest::newRow("web code") << Write(&SpinArrowsTest::byWebCode);
        QTest::newRow("colour chooser") << Write(&SpinArrowsTest::byChooser);
        QTest::newRow("swatch on the panel") << Write(&SpinArrowsTest::bySwatch);
        QTest::newRow("sniff") << Write(&SpinArrowsTest::bySniff);
    }
    // From black every down arrow is disabled; then every arrow enabled, every up arrow
    // disabled at white, and back.
    void arrowsFollowEveryWrite() {
        QFETCH(Write, write);
        for (const QString& code :
             {QStringLiteral("#3A7BD5"), QStringLiteral("#FFFFFF"), QStringLiteral("#000000")}) {
            write(*this, code);
            // A failed QVERIFY in a helper returns only from that helper, so the test has to stop
            // itself here.
            if (QTest::currentTestFailed())
                return;
            // Shows that the write arrived. Without it, a write that did nothing would leave the
            // old arrows matching their old state, and the test would pass.
            QCOMPARE(ui().webCodeField->text(), code);
            // Repaints come through the event loop, so the comparison is retried until it holds or
            // the time runs out.
            for (ChannelSpinBox* spin : ui().spins())
                QTRY_VERIFY2(arrowsAsPainted(spin),
                             qPrintable(spin->objectName() + QStringLiteral(" at ") + code));
        }
    }
};

QTEST_MAIN(SpinArrowsTest)
#include "SpinArrowsTest.moc"
