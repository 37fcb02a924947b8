// The current-colour editor driven through its real controls.
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourCodes.hpp"
#include "ColourPanel.hpp"
#include "MainWindow.hpp"
#include "QtText.hpp"
#include "TextPrimitives.hpp"
#include "WindowParts.hpp"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumidrop;

// Sends key clicks, mouse events and slider calls to a real MainWindow and checks that spin boxes,
// sliders, panel and both code fields then tell the same colour. init() builds a fresh window for
// every test function and data row, so each starts from black with no remembered decimal text.
// Enter, typeIntoSpin and Drag make the input, and expectShows compares all the views with one
// colour. The last test mixes the same actions at random and works out after each step which
// fields may still show typed text.
class EditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir workDir_;
    // Kept so that cleanupTestCase can go back before the destructor of workDir_ removes the
    // directory.
    QString previousDir_;
    // Lives from init() to cleanup(); the helpers below dereference it, so they work only between
    // those two.
    std::unique_ptr<MainWindow> w_;
    WindowParts ui() const { return WindowParts(*w_); }
    // The decimal code text last applied: the same text again applies nothing.
    QString lastDecimalText() const {
        return lumidrop::fromUtf8(w_->colourEditor().lastDecimalText());
    }

    Colour Panel() const { return ui().colourPanel->color(); }

    // Replaces a field's text as a person would, then releases the given key.
    void Enter(QLineEdit* field, const QString& text, Qt::Key key = Qt::Key_Return,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        field->setFocus();
        // Select all and Delete empty the field first, so the new text replaces the old one
        // instead of joining it. With an empty text the field is blank when the key arrives.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key, modifiers);
    }

    // Sends no Enter and leaves the focus in the box: the value has to follow from the typing
    // alone, and the text stays as typed until the focus goes elsewhere.
    void typeIntoSpin(ChannelSpinBox* spin, const QString& text) {
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        spin->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The text on show, which can differ from value(): after typing 300 it is "300" while the
    // value is 255.
    static QString spinText(ChannelSpinBox* spin) { return spin->findChild<QLineEdit*>()->text(); }

    // A thumb drag as QSlider's own mouse handling performs it.
    static void Drag(ChannelSlider* slider, std::initializer_list<int> positions) {
        slider->setSliderDown(true);
        for (int p : positions)
            slider->setSliderPosition(p);
        // Letting go notifies once more even if the thumb has not moved;
        // endOfDragRepeatsWithoutChanging and the random test count on it.
        slider->setSliderDown(false);
    }

    // Holds every view to the one colour. The two fields are compared with what the converters
    // return, so this proves agreement, not that the codes are right; the literal codes in the
    // tests, such as #C800FF, do that.
    void expectShows(int r, int g, int b) {
        const Colour c = rgbToColour(r, g, b);
        QCOMPARE(ui().redSpin->value(), r);
        QCOMPARE(ui().greenSpin->value(), g);
        QCOMPARE(ui().blueSpin->value(), b);
        QCOMPARE(ui().redSlider->position(), r);
        QCOMPARE(ui().greenSlider->position(), g);
        QCOMPARE(ui().blueSlider->position(), b);
        QCOMPARE(Panel(), c);
        QCOMPARE(ui().webCodeField->text(), fromUtf8(colourToWebCode(c)));
        QCOMPARE(ui().decimalField->text(), fromUtf8(colourToDecimal(c)));
    }

private slots:
    // Runs before the first window is made, so relative paths used by any window resolve inside
    // the temporary directory and not where the test was started.
    void initTestCase() {
        QVERIFY(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir_); }

    // Focus changes matter to several tests, because a spin box rewrites its text when it loses
    // focus, so the window is waited for and then activated before any input.
    void init() {
        w_ = std::make_unique<MainWindow>();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        w_->activateWindow();
    }
    // Dropping the window after each row also drops its colour and its last decimal text, so no
    // row depends on the one before.
    void cleanup() { w_.reset(); }

    void startsBlackEverywhere() {
        expectShows(0, 0, 0);
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#000000"));
        QCOMPARE(ui().decimalField->text(), QStringLiteral("0"));
        // The field shows 0 but nothing has been applied yet, so a first Enter on "0" still counts
        // as a new text.
        QVERIFY(lastDecimalText().isEmpty());
    }

    void dragRedTo200WithBlueSet() {
        Enter(ui().webCodeField, QStringLiteral("#0000FF"));
        expectShows(0, 0, 255);
        Drag(ui().redSlider, {10, 57, 120, 200});
        expectShows(200, 0, 255);
        // Red 200 is C8 in hex. The decimal code is red * 65536 + green * 256 + blue, here
        // 13107200 + 0 + 255 = 13107455.
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#C800FF"));
        QCOMPARE(ui().decimalField->text(), QStringLiteral("13107455"));
    }

    void realMouseDragMovesEverything() {
        ChannelSlider* s = ui().greenSlider;
        // The option is filled by hand from the slider's public state, so that the style can say
        // where it puts the thumb. The press has to land on the thumb to start a drag; elsewhere
        // on the groove it would be handled as a click there.
        QStyleOptionSlider opt;
        opt.initFrom(s);
        opt.orientation = Qt::Horizontal;
        opt.minimum = s->minimum();
        opt.maximum = s->maximum();
        opt.sliderPosition = s->value();
        const QRect handle =
            s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
        QTest::mousePress(s, Qt::LeftButton, {}, handle.center());
        // Moves in steps of 7 pixels and lets go 5 pixels short of the right edge.
        for (int x = handle.center().x(); x < s->width() - 5; x += 7)
            QTest::mouseMove(s, QPoint(x, handle.center().y()));
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() - 5, handle.center().y()));
        // Where the thumb ends depends on the style and the slider's width, so the test asks only
        // for the upper half and then for all views to agree on whatever position was reached.
        QVERIFY(s->position() > 128);
        expectShows(0, s->position(), 0);
    }

    void typingIntoSpinMovesSliderAndCodes() {
        typeIntoSpin(ui().greenSpin, QStringLiteral("7"));
        expectShows(0, 7, 0);
    }

    void spinClampsTypedNumbersAndShowsThemUntilFocusLeaves() {
        typeIntoSpin(ui().redSpin, QStringLiteral("300"));
        // The value is clamped at once, while the text keeps what was typed so that the user can
        // go on editing.
        QCOMPARE(ui().redSpin->value(), 255);
        QCOMPARE(spinText(ui().redSpin), QStringLiteral("300"));
        QCOMPARE(ui().redSlider->position(), 255);
        // Moving the focus away makes the box replace "300" by its value. QTRY_COMPARE polls, so
        // the rewrite may come a little later than setFocus().
        ui().decimalField->setFocus();
        QTRY_COMPARE(spinText(ui().redSpin), QStringLiteral("255"));
        expectShows(255, 0, 0);

        // No number, no change; refused characters never arrive.
        typeIntoSpin(ui().redSpin, QString());
        // An emptied box is not read as 0; it keeps the value it had.
        QCOMPARE(ui().redSpin->value(), 255);
        typeIntoSpin(ui().redSpin, QStringLiteral("-"));
        QCOMPARE(ui().redSpin->value(), 255);
        // The x is refused on its way in, so the digits on either side of it join to 12.
        typeIntoSpin(ui().redSpin, QStringLiteral("1x2"));
        QCOMPARE(spinText(ui().redSpin), QStringLiteral("12"));
        expectShows(12, 0, 0);
        // The minus alone changes nothing; with the 5 it makes a number below the range, which is
        // clamped to 0.
        typeIntoSpin(ui().redSpin, QStringLiteral("-5"));
        expectShows(0, 0, 0);
    }

    void spinTypedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("single digit") << "7" << 7;
        QTest::newRow("nine") << "9" << 9;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading plus") << "+9" << 9;
        // There is no number in it, so the 100 set beforehand stays.
        QTest::newRow("plus alone") << "+" << 100;
        QTest::newRow("sign after the digits") << "5-" << 5;
        QTest::newRow("leading zeros") << "0042" << 42;
        // More than a 32-bit int can hold, so this also checks that a huge number ends at 255
        // instead of wrapping round.
        QTest::newRow("far past the range") << "99999999999" << 255;
    }
    // Typed over a spin box that holds 100.
    void spinTypedText() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // 0x64 is 100. Starting there and not at 0 tells a text that was ignored from one that was
        // read as 0.
        Enter(ui().webCodeField, QStringLiteral("#640000"));
        typeIntoSpin(ui().redSpin, text);
        QCOMPARE(spinText(ui().redSpin), text);
        expectShows(value, 0, 0);
    }

    // The arrows grey out at the ends of the range.
    void spinArrowsEnabledInsideTheRange() {
        // stepEnabled() is protected in QAbstractSpinBox. The using-declaration makes the name
        // reachable through Probe, yet &Probe::stepEnabled is still a pointer to a member of the
        // base, so it can be called on the real spin box without a cast and without ever creating
        // a Probe.
        struct Probe : ChannelSpinBox {
            using ChannelSpinBox::stepEnabled;
        };
        const auto enabled = [this] { return (ui().greenSpin->*(&Probe::stepEnabled))(); };
        // A new window stands at 0, the lower end, so only the step up is offered.
        QCOMPARE(enabled(), QAbstractSpinBox::StepUpEnabled);
        typeIntoSpin(ui().greenSpin, QStringLiteral("1"));
        QCOMPARE(enabled(), QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
        typeIntoSpin(ui().greenSpin, QStringLiteral("254"));
        QCOMPARE(enabled(), QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
        typeIntoSpin(ui().greenSpin, QStringLiteral("255"));
        QCOMPARE(enabled(), QAbstractSpinBox::StepDownEnabled);
    }

    void spinArrowKeysStepWithinRange() {
        ui().blueSpin->setFocus();
        QTest::keyClick(ui().blueSpin, Qt::Key_Up);
        QTest::keyClick(ui().blueSpin, Qt::Key_Up);
        expectShows(0, 0, 2);
        QTest::keyClick(ui().blueSpin, Qt::Key_Down);
        QTest::keyClick(ui().blueSpin, Qt::Key_Down);
        // The third step down starts from 0 and has to stay there, not go round to 255.
        QTest::keyClick(ui().blueSpin, Qt::Key_Down);
        expectShows(0, 0, 0);
    }

    void writesFromCodeRaiseOnlyWhatTheyShould() {
        int spinChanges = 0;
        QList<int> sliderPositions;
        // The two signals differ on purpose in what they report: valueEdited stays silent when
        // code sets the value, even to a new one, while positionChanged also reports a position
        // set by code, provided it really changes.
        connect(ui().redSpin, &ChannelSpinBox::valueEdited, [&] { ++spinChanges; });
        connect(ui().redSlider, &ChannelSlider::positionChanged,
                [&](int position) { sliderPositions << position; });
        ui().redSpin->setValue(40);
        ui().redSpin->setValue(40);
        QCOMPARE(spinChanges, 0);
        // The slider is still at 0 although the spin box was set to 40: setValue() raised nothing,
        // so nothing carried the 40 over to the slider.
        ui().redSlider->setPosition(0); // already there
        QCOMPARE(sliderPositions, QList<int>{});
        ui().redSlider->setPosition(90);
        QCOMPARE(sliderPositions, QList<int>{90});
        // Clamped before it is reported: listeners get 255 and not 999.
        ui().redSlider->setPosition(999);
        QCOMPARE(ui().redSlider->position(), 255);
        QCOMPARE(sliderPositions, (QList<int>{90, 255}));
        ui().redSpin->setValue(-3);
        QCOMPARE(ui().redSpin->value(), 0);
    }

    void endOfDragRepeatsWithoutChanging() {
        // Puts the slider at 30 before the listener is connected. The second drag then goes to
        // where the thumb already is, so the single 30 recorded comes from the end of the drag.
        Drag(ui().blueSlider, {30});
        QList<int> notifications;
        connect(ui().blueSlider, &ChannelSlider::positionChanged,
                [&](int position) { notifications << position; });
        Drag(ui().blueSlider, {30});
        QCOMPARE(notifications, QList<int>{30});
        expectShows(0, 0, 30);
    }

    void decimalEntryWithLeadingZeros() {
        Enter(ui().decimalField, QStringLiteral("00255"));
        // Remembered as typed, zeros included. The field itself is rewritten to 255 because the
        // colour changed and the sliders moved.
        QCOMPARE(lastDecimalText(), QStringLiteral("00255"));
        expectShows(0, 0, 255);
        QCOMPARE(ui().decimalField->text(), QStringLiteral("255"));

        // The same colour again moves no slider: the typed digits stay.
        Enter(ui().decimalField, QStringLiteral("000255"));
        QCOMPARE(ui().decimalField->text(), QStringLiteral("000255"));
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#0000FF"));
        QCOMPARE(Panel(), rgbToColour(0, 0, 255));
    }

    void decimalEntryRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("applies");
        // 16777216 is 2 to the power of 24, one more than white (16777215), the largest code that
        // fits three channels of 8 bits.
        QTest::newRow("too large") << "16777216" << int(Qt::Key_Return) << false;
        QTest::newRow("eight nines") << "99999999" << int(Qt::Key_Return) << false;
        QTest::newRow("white") << "16777215" << int(Qt::Key_Return) << true;
        // 255 * 65536, pure red, entered with the other Enter key.
        QTest::newRow("keypad enter") << "16711680" << int(Qt::Key_Enter) << true;
        QTest::newRow("empty") << "" << int(Qt::Key_Return) << false;
        QTest::newRow("negative") << "-1" << int(Qt::Key_Return) << false;
        QTest::newRow("leading space") << " 5" << int(Qt::Key_Return) << false;
        // The text is a valid code, so it is the key alone that keeps it from being applied.
        QTest::newRow("not Enter") << "16777215" << int(Qt::Key_Tab) << false;
        QTest::newRow("letters") << "12ab" << int(Qt::Key_Return) << false;
    }
    void decimalEntryRules() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(bool, applies);
        Enter(ui().decimalField, text, Qt::Key(key));
        if (applies) {
            QCOMPARE(Panel(), decimalToColour(toUtf8(text)));
            QCOMPARE(lastDecimalText(), text);
            QCOMPARE(ui().webCodeField->text(), fromUtf8(colourToWebCode(Panel())));
        } else {
            // The window started black, so black here means that the entry changed nothing.
            QCOMPARE(Panel(), Colour{0});
            // A refused text is not remembered either.
            QVERIFY(lastDecimalText().isEmpty());
            QCOMPARE(ui().webCodeField->text(), QStringLiteral("#000000"));
            QCOMPARE(ui().redSlider->position(), 0);
        }
    }

    void modifiersDoNotMatterForEnter() {
        // 65280 is 255 * 256, pure green.
        Enter(ui().decimalField, QStringLiteral("65280"), Qt::Key_Return, Qt::ShiftModifier);
        expectShows(0, 255, 0);
        Enter(ui().webCodeField, QStringLiteral("#FF0000"), Qt::Key_Return, Qt::ControlModifier);
        expectShows(255, 0, 0);
    }

    void sameDecimalTextTwiceIsIgnored() {
        Enter(ui().decimalField, QStringLiteral("255"));
        expectShows(0, 0, 255);
        // Moving a slider changes the colour but does not forget the last decimal text.
        Drag(ui().redSlider, {9});
        expectShows(9, 0, 255);
        // Ignored although the colour is now (9, 0, 255), whose code is 590079. The field goes on
        // showing 255, so expectShows would fail here and only the panel is compared.
        Enter(ui().decimalField, QStringLiteral("255"));
        QCOMPARE(Panel(), rgbToColour(9, 0, 255)); // the text last applied: nothing
        // The same number, but another text: the comparison is of characters, so this one is
        // applied and takes red back to 0.
        Enter(ui().decimalField, QStringLiteral("0255"));
        expectShows(0, 0, 255);
    }

    void webEntryRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applies");
        QTest::newRow("lower case") << "#ff0000" << false;
        QTest::newRow("short") << "#FF000" << false;
        // Seven characters, as many as a valid code has, so that it is the missing # and not the
        // length that gets it refused.
        QTest::newRow("no hash") << "FF00000" << false;
        QTest::newRow("not hex") << "#FF00G0" << false;
        QTest::newRow("red") << "#FF0000" << true;
    }
    void webEntryRules() {
        QFETCH(QString, text);
        QFETCH(bool, applies);
        Enter(ui().webCodeField, text);
        QCOMPARE(ui().webCodeField->text(), text); // the typed text stays either way
        if (applies) {
            expectShows(255, 0, 0);
            QCOMPARE(ui().decimalField->text(), QStringLiteral("16711680"));
        } else {
            QCOMPARE(Panel(), Colour{0});
            QCOMPARE(ui().redSlider->position(), 0);
            QCOMPARE(ui().decimalField->text(), QStringLiteral("0"));
        }
    }

    void webEntryAgainLeavesTheLastDecimalTextAlone() {
        Enter(ui().decimalField, QStringLiteral("100"));
        // Entering a web code changes the colour but not the remembered decimal text, so typing
        // 100 again after this would still do nothing.
        Enter(ui().webCodeField, QStringLiteral("#123456"));
        Enter(ui().webCodeField, QStringLiteral("#123456"));
        expectShows(0x12, 0x34, 0x56);
        QCOMPARE(lastDecimalText(), QStringLiteral("100"));
    }

    void typedTextStaysUntilNextWrite() {
        // The Right key only moves the cursor: the unfinished code is neither applied nor put
        // back.
        Enter(ui().webCodeField, QStringLiteral("#12"), Qt::Key_Right);
        QCOMPARE(ui().webCodeField->text(), QStringLiteral("#12"));
        ui().greenSlider->setFocus();
        // One step on the slider changes the colour, and that rewrites both code fields: "#12"
        // gives way to "#000100".
        QTest::keyClick(ui().greenSlider, Qt::Key_Right);
        expectShows(0, 1, 0);
    }

    // Thousands of random user actions; after each, the editor's promises hold.
    void randomisedUserActions() {
        // EDITOR_TEST_SEED replays a run that failed.
        bool fixed = false;
        const quint32 seed = qEnvironmentVariableIntValue("EDITOR_TEST_SEED", &fixed);
        const quint32 used = fixed ? seed : QRandomGenerator::global()->generate();
        QRandomGenerator random(used);
        qInfo("seed %u", used);

        // Both arrays run red, green, blue, so one channel index picks a matching slider and spin
        // box, and the check at the end of each step can pass spins[0] to spins[2] to rgbToColour
        // in that order.
        ChannelSlider* sliders[] = {ui().redSlider, ui().greenSlider, ui().blueSlider};
        ChannelSpinBox* spins[] = {ui().redSpin, ui().greenSpin, ui().blueSpin};
        const Qt::Key sliderKeys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_PageUp,
                                      Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End};
        // The bounded() calls below repeat the lengths of these lists: 6 keys, 13 spin texts, 13
        // decimal texts and 10 web texts. Change the number together with the list, or new entries
        // are never picked and removed ones are read past the end.
        const QString spinTexts[] = {"0", "7",  "128", "255", "256",  "300",        "",
                                     "-", "-4", "+9",  "abc", "0042", "99999999999"};
        const QString decTexts[] = {"0",  "255", "00255",     "65280", "16777215", "16777216", "",
                                    "-1", " 5",  "123456789", "0000",  "8388608",  "x"};
        const QString webTexts[] = {"#000000", "#FF0000", "#ff0000", "#12",     "#FFFFFF",
                                    "#123456", "#C800FF", "123456",  "#12345G", "#ABCDEF"};
        // What the last typing left in each code field. A field may go on showing it until some
        // step forces the field to the exact code, and then it is cleared.
        QString typedWeb, typedDec;

        for (int step = 0; step < 3000; ++step) {
            const int action = random.bounded(7);
            const int channel = random.bounded(3);
            // Which code fields must now show exactly the code of the panel's colour.
            bool strictWeb = false, strictDec = false;
            // Taken before the action, to tell afterwards whether it changed the colour and
            // whether an entry was new.
            const Colour before = Panel();
            const QString lastDecBefore = lastDecimalText();
            switch (action) {
            case 0:
                sliders[channel]->setFocus();
                QTest::keyClick(sliders[channel], sliderKeys[random.bounded(6)]);
                break;
            case 1:
                Drag(sliders[channel], {random.bounded(256), random.bounded(256)});
                strictWeb = strictDec = true; // the end of a drag always notifies
                break;
            case 2:
                typeIntoSpin(spins[channel], spinTexts[random.bounded(13)]);
                break;
            case 3:
                spins[channel]->setFocus();
                QTest::keyClick(spins[channel], random.bounded(2) ? Qt::Key_Up : Qt::Key_Down);
                break;
            case 4: {
                const QString text = decTexts[random.bounded(13)];
                const bool enter = random.bounded(5) != 0;
                Enter(ui().decimalField, text, enter ? Qt::Key_Return : Qt::Key_Space);
                // Read back from the field, which may have cut the text short.
                typedDec = ui().decimalField->text();
                // So "123456789" arrives as 12345678, which is below 16777216 and is therefore
                // applied.
                const QString entered = text.left(8); // the field takes at most 8 characters
                const std::string digits = toUtf8(entered);
                // An entry counts only if Enter was pressed, the text is a whole number, the
                // number fits 24 bits and the text differs from the one last applied. isInteger
                // comes first so that strToInt is given nothing but digits it can convert.
                if (enter && isInteger(digits) && strToInt(digits) < 16777216 &&
                    entered != lastDecBefore) {
                    // Only the web field is sure to be exact: if the number equals the present
                    // colour, no slider moves and the digits stay as typed.
                    strictWeb = true;
                    QCOMPARE(Panel(), decimalToColour(digits));
                    QCOMPARE(lastDecimalText(), entered);
                } else {
                    QCOMPARE(Panel(), before);
                    QCOMPARE(lastDecimalText(), lastDecBefore);
                }
                break;
            }
            case 5: {
                const QString text = webTexts[random.bounded(10)];
                const bool enter = random.bounded(5) != 0;
                Enter(ui().webCodeField, text, enter ? Qt::Key_Return : Qt::Key_Home);
                typedWeb = ui().webCodeField->text();
                // Unlike the decimal field, this one has no check against the text last applied:
                // the same code entered again after a drag has to bring its colour back.
                if (enter && isHex(toUtf8(text))) {
                    // Both fields are exact now: the web field holds the code just typed, and the
                    // decimal field has to follow it.
                    strictWeb = strictDec = true;
                    QCOMPARE(Panel(), webCodeToColour(toUtf8(text)));
                } else {
                    QCOMPARE(Panel(), before);
                }
                break;
            }
            default:
                ui().sniffButton->setFocus(); // spin boxes rewrite their text on losing focus
                break;
            }
            // Slider keys, spin typing and arrow keys rewrite the code fields only when the colour
            // changes. Left on a slider at 0, for example, changes nothing, and a text typed
            // earlier may stay.
            if ((action == 0 || action == 2 || action == 3) && Panel() != before)
                strictWeb = strictDec = true;

            const QString where = QStringLiteral("step %1 action %2").arg(step).arg(action);
            // Holds after every step, whatever the action: each slider equals its spin box, and
            // the panel shows the colour the three make.
            for (int c = 0; c < 3; ++c)
                QVERIFY2(sliders[c]->position() == spins[c]->value(), qPrintable(where));
            QCOMPARE(Panel(), rgbToColour(spins[0]->value(), spins[1]->value(), spins[2]->value()));
            const QString web = fromUtf8(colourToWebCode(Panel()));
            const QString dec = fromUtf8(colourToDecimal(Panel()));
            const QString shownWeb = ui().webCodeField->text();
            const QString shownDec = ui().decimalField->text();
            if (strictWeb) {
                QCOMPARE(shownWeb, web);
                typedWeb.clear();
            } else {
                // Either the colour's own code or the last typed text; anything else means that a
                // field was left with a stale code.
                QVERIFY2(shownWeb == web || shownWeb == typedWeb,
                         qPrintable(where + " web " + shownWeb));
            }
            if (strictDec) {
                QCOMPARE(shownDec, dec);
                typedDec.clear();
            } else if (action == 4 && strictWeb) {
                // Applied digits stay when no slider moved; they denote the same number.
                QVERIFY2(shownDec == dec || strToInt(toUtf8(shownDec)) == strToInt(toUtf8(dec)),
                         qPrintable(where + " dec " + shownDec));
            } else {
                QVERIFY2(shownDec == dec || shownDec == typedDec,
                         qPrintable(where + " dec " + shownDec));
            }
        }
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before any test runs.
QTEST_MAIN(EditorTest)
#include "EditorTest.moc"
