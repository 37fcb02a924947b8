// The main window as laid out: every control in its place with its settings and tab order.
#include "MainWindow.hpp"
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "LinkLabel.hpp"
#include "Swatch.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include <memory>

using namespace lumidrop;

// One window serves all the tests, which Qt Test runs in the order they are declared. The ones
// before the focus test only read from it; a test that moved the focus earlier would break that
// last one.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    QString previousDir_;
    // Held by pointer so that it can be built after the change of directory and destroyed before
    // the change back.
    std::unique_ptr<MainWindow> w_;
    // Looks the controls up afresh at each call; valid only between initTestCase() and
    // cleanupTestCase(), while the window exists.
    WindowParts ui() const { return WindowParts(*w_); }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        // Before the window is built, so that it finds no settings file from the directory the
        // test was started in.
        QDir::setCurrent(workDir_.path());
        w_ = std::make_unique<MainWindow>();
        w_->show();
        // Being active and not merely exposed matters here: QApplication::focusWidget() is null
        // while no window of the program has the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    }
    void cleanupTestCase() {
        // The window goes first, while the temporary folder is still the current directory.
        w_.reset();
        QDir::setCurrent(previousDir_);
    }

    void windowFrame() {
        QCOMPARE(w_->windowTitle(), QStringLiteral("Lumidrop - The Lumidrop"));
        // Size, minimum and maximum are the same, which is what keeps the user from resizing the
        // window.
        QCOMPARE(w_->size(), QSize(356, 231));
        QCOMPARE(w_->minimumSize(), QSize(356, 231));
        QCOMPARE(w_->maximumSize(), QSize(356, 231));
        const Qt::WindowFlags flags = w_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!w_->windowIcon().isNull());
    }

    // A desktop asks for the size it shows (title bar, task bar, switcher, launcher): each is
    // there as drawn for it, transparent around the picture, not scaled from a smaller one.
    void windowIconAtEverySize_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void windowIconAtEverySize() {
        QFETCH(int, size);
        const QIcon icon = w_->windowIcon();
        // Asked of the list of sizes because pixmap() alone would also answer from a larger
        // picture scaled down.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The corner must be fully transparent and the middle fully opaque; at size 16 these are
        // the pixels (0, 0) and (8, 8).
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Places in the English, left-to-right window. LanguageTest compares TrackRed, SpinRed,
        // TxtDec and TxtWeb with the same numbers, so a change of layout has to be made in both.
        const struct {
            const char* name;
            int x, y, w, h;
        } table[] = {
            {"LblSite", 0, 200, 261, 31},         {"TrackRed", 107, 11, 138, 37},
            {"SpinRed", 49, 15, 56, 23},          {"TrackGreen", 107, 48, 138, 32},
            {"SpinGreen", 49, 53, 56, 23},        {"TrackBlue", 107, 87, 138, 37},
            {"SpinBlue", 49, 94, 56, 23},         {"PanelColor", 248, 87, 104, 67},
            {"BtnChooseColor", 248, 51, 104, 27}, {"TxtWeb", 172, 133, 73, 23},
            {"TxtDec", 49, 133, 80, 23},          {"BtnPick", 248, 8, 104, 35},
            {"Image1", 261, 200, 88, 31},
        };
        for (const auto& row : table)
            QTest::newRow(row.name) << row.name << QRect(row.x, row.y, row.w, row.h);
        // Listed and not computed, since the steps are uneven: 36 pixels from the first to the
        // second, then 35. At 25 wide that leaves gaps of 11 and 10.
        const int lefts[] = {8, 44, 79, 114, 149, 184, 219, 254, 289, 324};
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("Color%1").arg(i + 1);
            QTest::newRow(qPrintable(name)) << name << QRect(lefts[i], 168, 25, 24);
        }
    }
    void controlGeometry() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* control = w_->findChild<QWidget*>(name);
        // findChild() gives null for a name that is not there; checked before the pointer is used.
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
    }

    // The labels are kept out of the geometry table because their size depends on the font: only
    // the position is a fixed number, and the size is compared with what the label itself asks
    // for.
    void labelsSitAtTheirPlaceSizedToText() {
        const struct {
            const char* name;
            int x, y;
            const char* text;
        } table[] = {{"Label1", 9, 21, "Red"},
                     {"Label2", 8, 57, "Green"},
                     {"Label3", 9, 98, "Blue"},
                     {"Label6", 136, 139, "Web"},
                     {"Label5", 9, 139, "Dec"}};
        for (const auto& row : table) {
            auto* label = w_->findChild<QLabel*>(row.name);
            QVERIFY(label);
            QCOMPARE(label->pos(), QPoint(row.x, row.y));
            QCOMPARE(label->text(), QString::fromLatin1(row.text));
            QCOMPARE(label->size(), label->sizeHint());
        }
    }

    void settingsOfTheControls() {
        QCOMPARE(ui().siteLink->text(), QStringLiteral("Odrenvale's Open Source Software"));
        QVERIFY(ui().siteLink->font().bold());
        QCOMPARE(ui().siteLink->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(ui().siteLink->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(ui().siteLink->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(ui().chooseButton->text(), QStringLiteral("Pick Color"));
        QCOMPARE(ui().sniffButton->text(), QStringLiteral("Sniff"));
        QVERIFY(!ui().sniffButton->icon().isNull());
        // Room for "#" and six digits here, and for the eight digits of 16777215, the largest
        // colour, in the decimal field.
        QCOMPARE(ui().webCodeField->typingLimit(), 7);
        QCOMPARE(ui().decimalField->typingLimit(), 8);
        // Sliders and spin boxes must share the range 0 to 255, the values of one colour channel.
        for (ChannelSlider* slider : {ui().redSlider, ui().greenSlider, ui().blueSlider}) {
            QCOMPARE(slider->minimum(), 0);
            QCOMPARE(slider->maximum(), 255);
            QCOMPARE(slider->singleStep(), 1);
            QCOMPARE(slider->pageStep(), 2);
            QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
        }
        for (ChannelSpinBox* spin : {ui().redSpin, ui().greenSpin, ui().blueSpin}) {
            QCOMPARE(spin->minValue(), 0);
            QCOMPARE(spin->maxValue(), 255);
        }
        for (Swatch* swatch : ui().swatches)
            QCOMPARE(swatch->penStyle(), PenStyle::psClear);
    }

    void focusStartsOnSniffAndTabFollowsTheLayoutOrder() {
        // The starting focus is checked before any key is sent, as the walk below sets out from
        // this button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui().sniffButton));
        std::vector<const QWidget*> expected = {
            ui().redSlider, ui().redSpin,      ui().greenSlider,  ui().greenSpin,   ui().blueSlider,
            ui().blueSpin,  ui().chooseButton, ui().webCodeField, ui().decimalField};
        // Kept in a variable because each call of ui() makes a new object, and begin() and end()
        // must come from the same one.
        const WindowParts parts = ui();
        expected.insert(expected.end(), parts.swatches.begin(), parts.swatches.end());
        expected.push_back(ui().siteLink);
        // The last Tab comes back to the button the walk began with, which shows that the chain is
        // closed and holds no further control.
        expected.push_back(ui().sniffButton);
        for (const QWidget* next : expected) {
            // Each key goes to the control that has the focus at that moment, so a field that kept
            // Tab for itself would fail the next comparison.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }
};

// Supplies main() with a QApplication, which the widgets need before any of them is created.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
