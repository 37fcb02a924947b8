// What a screen reader reads from the window, through Qt's accessibility interfaces.
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "LinkLabel.hpp"
#include "MainWindow.hpp"
#include "Swatch.hpp"
#include "UrlCatcher.hpp"
#include "WindowParts.hpp"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumidrop;

// One window serves all the tests, which QtTest runs in the order they are declared, so colours
// and swatches changed by one test are still there in the next. Tests that depend on the current
// colour apply a code first.
class AccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The directory to return to; the tests themselves run inside dir_, so files the window reads
    // or writes by relative path stay out of the caller's directory.
    QString previousDir_;
    std::unique_ptr<MainWindow> w_;
    WindowParts ui() const { return WindowParts(*w_); }

    // A widget without an interface gives a visible marker instead of a null dereference, so the
    // comparison that follows fails with a readable text. Qt owns the interfaces it returns, so
    // nothing is deleted here.
    static QString Read(QWidget* widget, QAccessible::Text text) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(text) : QStringLiteral("<no interface>");
    }

    // Null when the widget has no interface or its interface offers no value.
    static QAccessibleValueInterface* value(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->valueInterface() : nullptr;
    }

    static QAccessibleActionInterface* Actions(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->actionInterface() : nullptr;
    }

    // Setting the text alone applies nothing. The key click, a press and a release sent to the
    // focused field, is what makes the code the current colour, as it would for a user.
    void applyWebCode(const QString& code) {
        ui().webCodeField->setText(code);
        ui().webCodeField->setFocus();
        QTest::keyClick(ui().webCodeField, Qt::Key_Return);
    }

    // Red, green and blue as the three spin boxes report them: value, minimum, maximum.
    QString spinReport() {
        QStringList parts;
        for (QWidget* spin :
             {static_cast<QWidget*>(ui().redSpin), static_cast<QWidget*>(ui().greenSpin),
              static_cast<QWidget*>(ui().blueSpin)}) {
            // Goes through the accessibility interface rather than the spin box's own getters,
            // since what is reported to a screen reader is the thing under test. #FF6600 gives
            // "255 [0..255] 102 [0..255] 0 [0..255]".
            QAccessibleValueInterface* iface = value(spin);
            if (!iface)
                return QStringLiteral("<no value interface>");
            parts << QStringLiteral("%1 [%2..%3]")
                         .arg(iface->currentValue().toInt())
                         .arg(iface->minimumValue().toInt())
                         .arg(iface->maximumValue().toInt());
        }
        return parts.join(u' ');
    }

private slots:
    void initTestCase() {
        previousDir_ = QDir::currentPath();
        // Has to come before the window is built, so that it already starts in the empty
        // directory.
        QDir::setCurrent(dir_.path());
        w_ = std::make_unique<MainWindow>();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    }
    void cleanupTestCase() {
        // The window goes first, while the temporary directory is still current; only then is the
        // old directory restored.
        w_.reset();
        QDir::setCurrent(previousDir_);
    }

    // The first column is the widget's object name, the second the name a screen reader must
    // announce. A channel's slider and spin box share one name, and the ten swatches are added by
    // the loop, Color1 as "Swatch 1" and so on.
    void everyInputAndValueHasANameAndDescription_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const char* rows[][2] = {
            {"TrackRed", "Red"},
            {"SpinRed", "Red"},
            {"TrackGreen", "Green"},
            {"SpinGreen", "Green"},
            {"TrackBlue", "Blue"},
            {"SpinBlue", "Blue"},
            {"TxtDec", "Decimal code"},
            {"TxtWeb", "Web code"},
            {"PanelColor", "Current colour"},
            {"BtnPick", "Sniff"},
            {"BtnChooseColor", "Pick Color"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << row[0] << row[1];
        for (int i = 1; i <= 10; ++i)
            QTest::newRow(qPrintable(QStringLiteral("Color%1").arg(i)))
                << QStringLiteral("Color%1").arg(i) << QStringLiteral("Swatch %1").arg(i);
    }
    void everyInputAndValueHasANameAndDescription() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto* widget = w_->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(Read(widget, QAccessible::Name), name);
        // The wording of descriptions is free here; only an empty one fails.
        QVERIFY(!Read(widget, QAccessible::Description).isEmpty());
    }

    void swatchesAndPanelDescribeTheirColour() {
        QCOMPARE(Read(ui().swatches[3], QAccessible::Description), QStringLiteral("#FF0000"));
        // Colour numbers hold red in the lowest byte: 0x563412 is red 12, green 34, blue 56, which
        // reads as #123456. The description must follow the change at once.
        ui().swatches[3]->setBrushColor(0x563412);
        QCOMPARE(Read(ui().swatches[3], QAccessible::Description), QStringLiteral("#123456"));
        ui().webCodeField->setText(QStringLiteral("#00FF80"));
        ui().webCodeField->setFocus();
        QTest::keyClick(ui().webCodeField, Qt::Key_Return);
        QCOMPARE(Read(ui().colourPanel, QAccessible::Description), QStringLiteral("#00FF80"));
    }

    // The value events need a platform bridge, which offscreen lacks: tests/a11y checks them
    // over the accessibility bus.
    void spinBoxesReportTheirValueAndRange() {
        applyWebCode(QStringLiteral("#000000"));
        QCOMPARE(spinReport(), QStringLiteral("0 [0..255] 0 [0..255] 0 [0..255]"));
        applyWebCode(QStringLiteral("#FF6600"));
        QCOMPARE(spinReport(), QStringLiteral("255 [0..255] 102 [0..255] 0 [0..255]"));
        QCOMPARE(Read(ui().greenSpin, QAccessible::Value), QStringLiteral("102"));
        // One step is one unit of the channel, so a screen reader can reach each value.
        QCOMPARE(value(ui().redSpin)->minimumStepSize().toInt(), 1);
        // The text is the edit field's, as a screen reader reads it while the user types.
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(ui().greenSpin)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("102"));
    }

    // A screen reader that sets a value changes the colour as typing the number would.
    void settingASpinValueIsTheUsersChange() {
        applyWebCode(QStringLiteral("#FF6600"));
        value(ui().greenSpin)->setCurrentValue(300); // clamped like a typed 300
        // The clamped 255 must reach the other controls too: the slider moves, and the web code's
        // green part goes from 66 to FF.
        QCOMPARE(ui().greenSpin->value(), 255);
        QCOMPARE(ui().greenSlider->position(), 255);
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#FFFF00"));
        // 16 is hex 10, so the web code starts with 10 while the panel's number, with red lowest,
        // ends in 10.
        value(ui().redSpin)->setCurrentValue(16);
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#10FF00"));
        QCOMPARE(ui().colourPanel->color(), Colour(0x00FF10));
        QCOMPARE(Read(ui().redSpin, QAccessible::Value), QStringLiteral("16"));
    }

    // Each swatch action does what the press or the drop it stands for does.
    void swatchActionsDoWhatPressAndDropsDo() {
        QAccessibleActionInterface* actions = Actions(ui().swatches[5]);
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(),
                 (QStringList{QStringLiteral("click"), QStringLiteral("Use colour"),
                              QStringLiteral("Store colour")}));
        for (const QString& name : actions->actionNames())
            QVERIFY2(!actions->localizedActionDescription(name).isEmpty(), qPrintable(name));

        // A click only selects: the dotted outline moves to this swatch and the other swatches
        // show none.
        actions->doAction(QStringLiteral("click"));
        for (Swatch* swatch : ui().swatches)
            QCOMPARE(swatch->penStyle(),
                     swatch == ui().swatches[5] ? PenStyle::psDot : PenStyle::psClear);

        // Color6 holds #0000FF: it becomes the current colour everywhere.
        actions->doAction(QStringLiteral("Use colour"));
        // Blue is the highest byte of a Colour, hence 0xFF0000 for #0000FF. The decimal field
        // instead counts in web code order, so it shows 255.
        QCOMPARE(ui().colourPanel->color(), Colour(0xFF0000));
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#0000FF"));
        QCOMPARE(ui().decimalField->text(), QStringLiteral("255"));
        QCOMPARE(spinReport(), QStringLiteral("0 [0..255] 0 [0..255] 255 [0..255]"));
        QCOMPARE(ui().blueSlider->position(), 255);

        // Stored in Color1: its colour, and its hint from the colour itself rather than from
        // unapplied typing in the web code field.
        ui().webCodeField->setText(QStringLiteral("#12"));
        Actions(ui().swatches[0])->doAction(QStringLiteral("Store colour"));
        QCOMPARE(ui().swatches[0]->brushColor(), Colour(0xFF0000));
        QCOMPARE(ui().swatches[0]->hint(), QStringLiteral("#0000FF"));
        QCOMPARE(Read(ui().swatches[0], QAccessible::Description), QStringLiteral("#0000FF"));
        QCOMPARE(ui().swatches[5]->penStyle(), PenStyle::psDot); // storing selects nothing

        // An unknown action name must leave the swatch as it was.
        Actions(ui().swatches[0])->doAction(QStringLiteral("No such action"));
        QCOMPARE(ui().swatches[0]->hint(), QStringLiteral("#0000FF"));
    }

    // Behind a modal window a screen reader can no more change the window than the mouse can.
    void nothingHappensBehindAModalWindow() {
        applyWebCode(QStringLiteral("#FF6600"));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Lumidrop"), QStringLiteral("x"),
                        QMessageBox::Ok);
        // The web code would reveal a used colour or a changed red value, and the hint of Color1 a
        // stored one, so one string covers the three attempts.
        const QString before = ui().webCodeField->text() + u' ' + ui().swatches[0]->hint();
        QString during;
        // exec blocks until the box closes, so the attempts are queued to run inside its event
        // loop, while the box is up. The result is only recorded there and compared afterwards,
        // because a failing QCOMPARE would leave just the lambda.
        QTimer::singleShot(0, this, [&] {
            Actions(ui().swatches[5])->doAction(QStringLiteral("Use colour"));
            Actions(ui().swatches[0])->doAction(QStringLiteral("Store colour"));
            value(ui().redSpin)->setCurrentValue(1);
            during = ui().webCodeField->text() + u' ' + ui().swatches[0]->hint();
            box.accept();
        });
        box.exec();
        QCOMPARE(during, before);
        // The same call works once the box is gone, which shows that the modal window held it
        // back: red 1 turns #FF6600 into #016600.
        value(ui().redSpin)->setCurrentValue(1);
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#016600"));
    }

    void linkOpensAndBadgeHasAName() {
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(ui().siteLink);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->actionInterface()->actionNames(), QStringList{QStringLiteral("Open")});
        UrlCatcher catcher;
        // Both schemes are routed to the catcher, so no browser opens whichever one the link uses.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
        link->actionInterface()->doAction(QStringLiteral("Open"));
        // The handlers are removed before the comparison, since a failing QCOMPARE returns at once
        // and would leave them registered for a local object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Comparing the whole list also checks that one action opens the address exactly once.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(w_->siteUrl())});

        QCOMPARE(Read(ui().badge, QAccessible::Name), QStringLiteral("Lumidrop badge"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
