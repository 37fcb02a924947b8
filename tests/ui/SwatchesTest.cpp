// The swatch row of the main window: selection by mouse press, and the drops between the
// swatches and the panel.
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourDrag.hpp"
#include "ColourPanel.hpp"
#include "DropRouter.hpp"
#include "MainWindow.hpp"
#include "Swatch.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace lumidrop;

namespace {

// Everything a drop may change.
struct WindowState {
    std::array<Colour, 10> colours{};
    std::array<QString, 10> hints;
    std::array<PenStyle, 10> pens{};
    Colour panel = 0;
    QString web;
    QString dec;
    std::array<int, 3> spins{};
    std::array<int, 3> tracks{};
};

// The state is copied out by value, so one taken before a drop can be compared with one taken
// after it, whatever the window has done since.
WindowState Read(const MainWindow& frm) {
    const WindowParts parts(frm);
    WindowState state;
    for (std::size_t i = 0; i < 10; ++i) {
        state.colours[i] = parts.swatches[i]->brushColor();
        state.hints[i] = parts.swatches[i]->hint();
        state.pens[i] = parts.swatches[i]->penStyle();
    }
    state.panel = parts.colourPanel->color();
    state.web = parts.webCodeField->text();
    state.dec = parts.decimalField->text();
    state.spins = {parts.redSpin->value(), parts.greenSpin->value(), parts.blueSpin->value()};
    state.tracks = {parts.redSlider->position(), parts.greenSlider->position(),
                    parts.blueSlider->position()};
    return state;
}

// QCOMPARE field by field, so that a failure names what differs.
void compareStates(const WindowState& actual, const WindowState& expected) {
    for (std::size_t i = 0; i < 10; ++i) {
        // Object names count from 1 and indices from 0, so index 9 is reported as Color10.
        const QByteArray swatch = "Color" + QByteArray::number(static_cast<int>(i) + 1);
        QVERIFY2(actual.colours[i] == expected.colours[i], swatch + " colour");
        QVERIFY2(actual.hints[i] == expected.hints[i],
                 swatch + " hint " + actual.hints[i].toUtf8());
        QVERIFY2(actual.pens[i] == expected.pens[i], swatch + " outline");
    }
    QCOMPARE(actual.panel, expected.panel);
    QCOMPARE(actual.web, expected.web);
    QCOMPARE(actual.dec, expected.dec);
    QCOMPARE(actual.spins, expected.spins);
    QCOMPARE(actual.tracks, expected.tracks);
}

// The same colour in two forms, which have to change together: the text typed into TxtWeb and the
// value the panel must then hold. Its three channels differ, so a mix-up of red and blue cannot
// pass unnoticed.
const QString kWebCode = QStringLiteral("#123456");
constexpr Colour kCurrent = rgbToColour(0x12, 0x34, 0x56);

// A spot of the window that no control covers.
constexpr QPoint kBareWindow{354, 160};

// Targets that accept the drag and the drop while nothing in the window changes.
const char* const kDropOnlyTargets[] = {
    "FrmMain",    "Label1",    "Label2",         "Label3",  "Label5", "Label6", "TrackRed",
    "TrackGreen", "TrackBlue", "BtnChooseColor", "BtnPick", "TxtWeb", "TxtDec"};
// Targets where the enter, the move and the drop must not all be accepted, and the drop itself
// must be refused; here too nothing changes.
const char* const kRefusingTargets[] = {"SpinRed", "SpinGreen", "SpinBlue", "LblSite", "Image1"};

// What a drop changes, apart from whether it is accepted: Nothing stands for refused drops and for
// accepted ones without a result.
enum class Effect { Nothing, PanelTakesSwatch, SwatchTakesPanel };

} // namespace

// Lets the enum travel through the test table's columns and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Effect)

class SwatchesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pressMarksOnlyThatSwatch_data();
    void pressMarksOnlyThatSwatch();
    void dropRules_data();
    void dropRules();
    void panelOnSwatchStoresTheColoursCodeNotTheFieldsText_data();
    void panelOnSwatchStoresTheColoursCodeNotTheFieldsText();
    void dragsFromOtherProgramsAreRefusedEverywhere();

private:
    // Looks the controls up anew on each call. Since init() builds another window for every data
    // row, pointers kept from an earlier row would dangle.
    WindowParts ui() const { return WindowParts(*frm_); }
    QWidget* control(const QString& name) const;
    QPoint windowPoint(QWidget* control) const;
    void typeWebCode(const QString& text, bool apply);
    // `accepted` needs both the enter and the move to be accepted; `dropped` is the answer to the
    // drop alone.
    struct Outcome {
        bool accepted = false;
        bool dropped = false;
    };
    // `source` must be a Swatch or a ColourPanel, since the colour carried is read from it.
    Outcome Drag(QWidget* source, QWidget* target);

    QTemporaryDir workDir_; // the window reads its settings file from the working folder
    QString previousDir_;
    std::unique_ptr<MainWindow> frm_;
};

void SwatchesTest::initTestCase() {
    QVERIFY(workDir_.isValid());
    // Saved before the working folder changes, because afterwards the old path could no longer be
    // asked for.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(workDir_.path());
}

void SwatchesTest::cleanupTestCase() {
    // Leaves the temporary folder before workDir_ is destroyed, which deletes it.
    QDir::setCurrent(previousDir_);
}

void SwatchesTest::init() {
    // Runs before every data row, so no mark, colour or typed text carries over from one row to
    // the next.
    frm_ = std::make_unique<MainWindow>();
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    // Sets the colour the way a user does, by typing and Enter. The check below makes sure that
    // every test really starts from kCurrent.
    typeWebCode(kWebCode, true);
    QCOMPARE(ui().colourPanel->color(), kCurrent);
}

void SwatchesTest::cleanup() {
    // Runs after a failed test as well, so the window is gone before the next one is built.
    frm_.reset();
}

QWidget* SwatchesTest::control(const QString& name) const {
    // findChild searches below the window and never returns the window itself, so its own name is
    // handled first. An unknown name gives null.
    if (name == frm_->objectName())
        return frm_.get();
    return frm_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QPoint SwatchesTest::windowPoint(QWidget* control) const {
    // A direct child's geometry is already in window coordinates. The window's own geometry is
    // not, and its centre might lie on a control, hence the fixed bare spot.
    return control == frm_.get() ? kBareWindow : control->geometry().center();
}

void SwatchesTest::typeWebCode(const QString& text, bool apply) {
    // With everything selected, the first key replaces the old text. Empty text has no key to
    // send, so Delete removes the selection instead.
    ui().webCodeField->selectAll();
    if (text.isEmpty())
        QTest::keyClick(ui().webCodeField, Qt::Key_Delete);
    else
        QTest::keyClicks(ui().webCodeField, text);
    if (apply)
        QTest::keyClick(ui().webCodeField, Qt::Key_Return);
}

// One drag of `source` over `target`, released there, as the window receives it: entered,
// moved and dropped at the target's centre, with the data the real drag carries. The source
// is passed by hand because only a running QDrag gives events a source, and the offscreen
// platform runs none.
SwatchesTest::Outcome SwatchesTest::Drag(QWidget* source, QWidget* target) {
    // Without a router both flags stay false, and the rows that expect acceptance fail.
    auto* router = frm_->findChild<DropRouter*>();
    if (!router)
        return {};
    const Colour colour = qobject_cast<Swatch*>(source)
                              ? qobject_cast<Swatch*>(source)->brushColor()
                              : qobject_cast<ColourPanel*>(source)->color();
    // The events only point to the data, so it has to outlive all three of them.
    const std::unique_ptr<QMimeData> data(colourMimeData(colour));
    const QPoint at = windowPoint(target);
    Outcome outcome;
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    router->route(&enter, source);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    router->route(&move, source);
    outcome.accepted = enter.isAccepted() && move.isAccepted();
    // The drop is sent even when the enter or the move was refused, so a refusing target has to
    // turn down the drop by itself.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    router->route(&drop, source);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

void SwatchesTest::pressMarksOnlyThatSwatch_data() {
    // `before` and `pressed` are swatch numbers from 1 to 10, not indices.
    QTest::addColumn<int>("before"); // 0: no swatch pressed before
    QTest::addColumn<int>("pressed");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("left, first press")
        << 0 << 1 << Qt::LeftButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("Color3 after Color8")
        << 8 << 3 << Qt::LeftButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("right") << 2 << 5 << Qt::RightButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("middle") << 9 << 10 << Qt::MiddleButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("shift") << 10 << 4 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                           << false;
    QTest::newRow("ctrl+alt, right")
        << 1 << 7 << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
        << false;
    // The mark is no toggle: a second press on the same swatch leaves it dotted.
    QTest::newRow("the marked one again")
        << 6 << 6 << Qt::LeftButton << Qt::KeyboardModifiers() << false;
    QTest::newRow("double click") << 1 << 9 << Qt::LeftButton << Qt::KeyboardModifiers() << true;
}

void SwatchesTest::pressMarksOnlyThatSwatch() {
    QFETCH(int, before);
    QFETCH(int, pressed);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, doubleClick);
    // Copies the array of pointers out of the temporary WindowParts; the swatches themselves
    // belong to the window.
    const auto swatches = ui().swatches;
    for (Swatch* swatch : swatches)
        QCOMPARE(swatch->penStyle(), PenStyle::psClear);

    // Swatch 8 is index 7. Zero must not get here, as 0 - 1 would become a huge index.
    if (before != 0)
        QTest::mouseClick(swatches[static_cast<std::size_t>(before - 1)], Qt::RightButton);
    Swatch* target = swatches[static_cast<std::size_t>(pressed - 1)];
    if (doubleClick)
        QTest::mouseDClick(target, button, modifiers, QPoint(12, 12));
    else
        QTest::mouseClick(target, button, modifiers, QPoint(12, 12));

    // All ten are checked, so both a missing new mark and an old one left behind fail.
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const PenStyle expected = swatches[i] == target ? PenStyle::psDot : PenStyle::psClear;
        QVERIFY2(swatches[i]->penStyle() == expected, swatches[i]->objectName().toUtf8());
    }
}

void SwatchesTest::dropRules_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Effect>("effect");
    // Row names come from the two controls, such as "Color4 on PanelColor".
    auto row = [](const char* source, const char* target, bool accepted, Effect effect) {
        QTest::addRow("%s on %s", source, target)
            << QString::fromLatin1(source) << QString::fromLatin1(target) << accepted << effect;
    };
    row("Color4", "PanelColor", true, Effect::PanelTakesSwatch);
    row("Color9", "PanelColor", true, Effect::PanelTakesSwatch);
    row("PanelColor", "Color7", true, Effect::SwatchTakesPanel);
    row("PanelColor", "Color1", true, Effect::SwatchTakesPanel);
    // The only two-digit number, which also exercises the parsing of the target's name in
    // dropRules().
    row("PanelColor", "Color10", true, Effect::SwatchTakesPanel);
    row("Color4", "Color4", true, Effect::Nothing);
    row("Color4", "Color7", true, Effect::Nothing);
    row("PanelColor", "PanelColor", true, Effect::Nothing);
    // Both kinds of source against 13 accepting and 5 refusing targets give 36 rows.
    for (const char* source : {"Color4", "PanelColor"}) {
        for (const char* target : kDropOnlyTargets)
            row(source, target, true, Effect::Nothing);
        for (const char* target : kRefusingTargets)
            row(source, target, false, Effect::Nothing);
    }
}

void SwatchesTest::dropRules() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(Effect, effect);
    // A marked swatch shows that drops leave the mark alone.
    QTest::mouseClick(ui().swatches[1], Qt::RightButton);
    QWidget* const from = control(source);
    QWidget* const onto = control(target);
    // A name in the table that matches no control fails here, before anything is dragged.
    QVERIFY(from && onto);
    if (onto == frm_.get())
        QVERIFY(!frm_->childAt(kBareWindow));

    // Read after the press, so the expected pens already include the dotted outline of Color2.
    // Each branch below then alters only what its drop may change.
    WindowState expected = Read(*frm_);
    if (effect == Effect::PanelTakesSwatch) {
        const Colour colour = qobject_cast<Swatch*>(from)->brushColor();
        // Written out rather than computed from the swatch, so the conversion is tested too.
        // Color4 is pure red: #FF0000, 255 * 65536 = 16711680, channels 255, 0, 0. Color9 is
        // white: #FFFFFF, 16777215, all channels 255.
        const QString code = source == QLatin1String("Color4") ? "#FF0000" : "#FFFFFF";
        const int value = source == QLatin1String("Color4") ? 0 : 255;
        expected.panel = colour;
        expected.web = code;
        expected.dec = source == QLatin1String("Color4") ? "16711680" : "16777215";
        expected.spins = expected.tracks = {255, value, value};
    } else if (effect == Effect::SwatchTakesPanel) {
        // Cuts off the five letters of "Color": "Color10" leaves 10, which is index 9.
        const auto i = static_cast<std::size_t>(target.mid(5).toInt() - 1);
        expected.colours[i] = kCurrent;
        expected.hints[i] = kWebCode;
    }

    const Outcome outcome = Drag(from, onto);
    QTEST(outcome.accepted, "accepted");
    // Compared with the same column as the line above: a target that accepts the drag must also
    // accept the drop.
    QTEST(outcome.dropped, "accepted");
    compareStates(Read(*frm_), expected);
}

void SwatchesTest::panelOnSwatchStoresTheColoursCodeNotTheFieldsText_data() {
    QTest::addColumn<QString>("unapplied");
    QTest::newRow("too short") << "#12";
    QTest::newRow("not hexadecimal") << "#12345G";
    QTest::newRow("empty") << "";
}

// The hint is what the settings file keeps for the swatch: TxtWeb's text would lose the
// colour at the next start whenever the field held typing not yet applied with Enter.
void SwatchesTest::panelOnSwatchStoresTheColoursCodeNotTheFieldsText() {
    QFETCH(QString, unapplied);
    typeWebCode(unapplied, false);
    QCOMPARE(ui().webCodeField->text(), unapplied);
    // Typing without Enter must leave the panel alone, or the drop below would prove nothing.
    QCOMPARE(ui().colourPanel->color(), kCurrent);

    const Outcome outcome = Drag(ui().colourPanel, ui().swatches[6]);
    QVERIFY(outcome.dropped);
    QCOMPARE(ui().swatches[6]->brushColor(), kCurrent);
    QCOMPARE(ui().swatches[6]->hint(), kWebCode);
    // The drop must not tidy up or replace the unfinished typing either.
    QCOMPARE(ui().webCodeField->text(), unapplied);
}

// Delivered as Qt delivers any drag: to the widget under the pointer (a spin box's inner edit
// field, say), from where Qt passes it up until something accepts it. Without a source the
// drag comes from another program: nothing takes it, not even the edit fields' own text drop.
void SwatchesTest::dragsFromOtherProgramsAreRefusedEverywhere() {
    // The same kind of data as the window's own drags, so only the missing source can be the
    // reason for a refusal. Red differs from the current colour, so a panel that took it would
    // show.
    const std::unique_ptr<QMimeData> data(colourMimeData(rgbToColour(0xFF, 0, 0)));
    const WindowState before = Read(*frm_);
    QList<QWidget*> controls = frm_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls.append(frm_.get());
    for (QWidget* control : controls) {
        const QPoint inWindow = windowPoint(control);
        // childAt finds the innermost widget at the point, and null on the bare spot, where the
        // window itself receives the events.
        QWidget* receiver = frm_->childAt(inWindow);
        if (!receiver)
            receiver = frm_.get();
        // The events carry positions in the receiver's own coordinates, and an inner widget's
        // origin is not the window's.
        const QPoint at = receiver->mapFrom(frm_.get(), inWindow);
        const QByteArray name = control->objectName().toUtf8();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        QVERIFY2(!enter.isAccepted(), name);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        QVERIFY2(!move.isAccepted(), name);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        QVERIFY2(!drop.isAccepted(), name);
        compareStates(Read(*frm_), before);
        // Stops at the first control whose drop changed something and adds its name, which
        // compareStates does not know.
        if (QTest::currentTestFailed())
            QFAIL(name);
    }
}

QTEST_MAIN(SwatchesTest)
#include "SwatchesTest.moc"
