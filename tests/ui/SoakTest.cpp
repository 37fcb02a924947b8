// A long random run over every control of the main window: the editor's sliders, spin boxes
// and code fields, presses on the swatches and the panel, drops between them, sniffs on a known
// snapshot, the colour chooser, the link, moving the window, and closing it to open a new one
// on the settings file it wrote. After every action the window's promises are checked.
//
// LUMIDROP_SOAK_SEED replays a run, LUMIDROP_SOAK_ACTIONS sets how many actions it takes
// (2000 unless LUMIDROP_SOAK_SECONDS is set), LUMIDROP_SOAK_SECONDS runs it for that long
// (scripts/soak.sh).
#include "ColorDialogParts.hpp"
#include "SniffFixtures.hpp"

#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourCodes.hpp"
#include "ColourDrag.hpp"
#include "ColourPanel.hpp"
#include "DropRouter.hpp"
#include "FailureReport.hpp"
#include "LinkLabel.hpp"
#include "MainWindow.hpp"
#include "QtText.hpp"
#include "SniffWindow.hpp"
#include "Swatch.hpp"
#include "TextPrimitives.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <array>
#include <climits>
#include <deque>
#include <functional>
#include <memory>

using namespace lumidrop;
using namespace sniff_fixtures;

namespace {

constexpr int kShortRunActions = 2000;

// What the swatches hold on a first run, Color1 first.
const char* const kSwatchDefaults[10] = {"#00FF00", "#FFFF00", "#FF6600", "#FF0000", "#800080",
                                         "#0000FF", "#00FFFF", "#800000", "#FFFFFF", "#000000"};

// doCaptureFailure() picks from this list with Random(4), so a message added or removed here needs
// that bound changed with it.
const char* const kCaptureFailures[] = {
    "Failed to get raw image from device", "Failed to create handles",
    "Failed to get raw image description from bitmap", "Failed to get raw image from bitmap"};

QString Web(Colour c) {
    return fromUtf8(colourToWebCode(c));
}
QString Dec(Colour c) {
    return fromUtf8(colourToDecimal(c));
}

// Takes the channels apart and joins them again because the two types order them differently: QRgb
// has red in its high byte, Colour has it in the low one. The pure red pixel (255, 0) is 0xFF0000
// in the colour bits of a QRgb and 0x0000FF as a Colour; a plain cast would swap red and blue.
Colour snapshotColour(QPoint pixel) {
    const QRgb rgb = patternColour(pixel.x(), pixel.y());
    return rgbToColour(static_cast<unsigned>(qRed(rgb)), static_cast<unsigned>(qGreen(rgb)),
                       static_cast<unsigned>(qBlue(rgb)));
}

// The preview square's frame for the pointer on `pixel`: 10 pixels beside it, on the far side
// from the middle of each axis on.
QRect expectedFrame(QPoint pixel, QSize screen) {
    // The square is 50 wide and 10 away, so on the far side it starts 60 before the pointer. On an
    // axis of 1920, a pointer at 959 gives 969, and one at 960 gives 900, a square covering 900 to
    // 949. Dividing by 2.0 keeps the half of an odd extent: with 1081, the middle is 540.5 and
    // pixel 540 still counts as the near side.
    const auto start = [](int at, int extent) { return at >= extent / 2.0 ? at - 60 : at + 10; };
    return {start(pixel.x(), screen.width()), start(pixel.y(), screen.height()), 50, 50};
}

// An attribute value as the settings file writes it.
QByteArray escaped(const QString& value) {
    // Works on UTF-8 bytes. The bytes of a multi-byte character lie above the ASCII range, so none
    // can be mistaken for a special character and they pass through unchanged. Tab, line feed and
    // carriage return become character references, because an XML reader turns the bare characters
    // in an attribute into spaces. The text a&b"<c comes out as a&amp;b&quot;&lt;c.
    QByteArray out;
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#x9;";
            break;
        case '\n':
            out += "&#xA;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Everything of the window that an action may change.
struct WindowState {
    Colour panel = 0;
    QString web;
    QString dec;
    QString lastDec;
    std::array<int, 3> spins{};
    std::array<int, 3> tracks{};
    std::array<Colour, 10> colours{};
    std::array<QString, 10> hints;
    std::array<PenStyle, 10> pens{};
    QPoint pos;
    // Compares each member, so a field added here takes part in expectState() at once. Read() has
    // to fill it and describe() should print it, or a mismatch would be reported with two texts
    // that look alike.
    bool operator==(const WindowState&) const = default;
};

// One line for failure messages. Each swatch appears as colour/hint, with a star when its pen is
// anything but psClear: an outlined green swatch reads #00FF00/#00FF00*.
QString describe(const WindowState& s) {
    QString swatches;
    for (std::size_t i = 0; i < 10; ++i) {
        swatches += QLatin1Char(' ') + Web(s.colours[i]) + QLatin1Char('/') + s.hints[i];
        if (s.pens[i] != PenStyle::psClear)
            swatches += QLatin1Char('*');
    }
    const auto three = [](const std::array<int, 3>& v) {
        return QString::number(v[0]) + QLatin1Char(',') + QString::number(v[1]) + QLatin1Char(',') +
               QString::number(v[2]);
    };
    return "panel " + Web(s.panel) + " spins " + three(s.spins) + " tracks " + three(s.tracks) +
           " dec '" + s.dec + "' web '" + s.web + "' lastDec '" + s.lastDec + "' pos " +
           QString::number(s.pos.x()) + ',' + QString::number(s.pos.y()) + " swatches" + swatches;
}

// Types each character as its own key; QTest::keyClicks knows ASCII only.
void typeText(QWidget* widget, const QString& text) {
    // Characters above ASCII need the key code and the text given apart: Qt's codes for Latin-1
    // letters are those of the capitals, while the text must stay as typed. For é the key is 0xC9,
    // the code of É, and the text is é.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
}

// The process's resident memory, to show a long run does not grow.
QString residentMemory() {
    // Linux keeps this file; where it cannot be opened, the function falls through to the
    // "unknown" text. It is read in one go because files under /proc report a size of zero, which
    // would end a loop on atEnd() at once. mid(6) cuts off "VmRSS:" and simplified() the padding,
    // leaving for example "51200 kB".
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return QString::fromLatin1(line.mid(6).simplified()) + QStringLiteral(" resident");
        }
    }
    return QStringLiteral("resident memory unknown");
}

// What the offscreen platform and Qt Test say on every chooser and on many clicks: noise that
// would crowd out any other warning of a long run.
QtMessageHandler previousHandler = nullptr;

// Filters warnings alone, and just these two texts; the mouse message is matched by its two ends
// because the part between them varies. Whatever else arrives goes on to the handler that was
// installed before, so previousHandler must be set while this one is in place.
void dropKnownNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
         (message.startsWith(QLatin1String("Mouse event \"")) &&
          message.endsWith(QLatin1String("\" not accepted by receiving widget")))))
        return;
    previousHandler(type, context, message);
}

// Anything but left and right reads as "middle", which is enough for callers that draw from those
// three buttons.
const char* buttonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
}

// The values index kActionNames, kWeights and counts_, so the order here and in those tables must
// stay the same, with kActionCount last. A new action without a weight gets 0 and is not drawn;
// one without its own case in randomUserActions() would run doReopen(). Changing the order or the
// weights also changes what an old seed replays.
enum Action {
    SliderKey,
    SliderDrag,
    SpinType,
    SpinStep,
    DecEntry,
    WebEntry,
    FocusAway,
    SwatchPress,
    PanelPress,
    Drop,
    Sniff,
    Chooser,
    Link,
    MoveWindow,
    Reopen,
    kActionCount
};

const char* const kActionNames[kActionCount] = {
    "slider key", "slider drag", "spin typing",  "spin step",   "decimal entry",
    "web entry",  "focus away",  "swatch press", "panel press", "drop",
    "sniff",      "chooser",     "link",         "window move", "close and reopen"};

// How often each action comes, out of their sum.
constexpr int kWeights[kActionCount] = {8, 8, 8, 6, 9, 9, 3, 10, 2, 20, 6, 4, 1, 2, 2};

} // namespace

// Drives one MainWindow at a time and keeps a record of its own of what that window must show. An
// action typically draws its choices, acts, and compares Read() with an earlier state edited by
// the expected effect; checkInvariants() then checks what must hold whatever the action was.
// Checks go through Expect() and not QVERIFY, which would return from just the helper or lambda it
// stands in; randomUserActions() turns the recorded text into the test's failure.
class SoakTest : public QObject {
    Q_OBJECT
public slots:
    // The link's page, caught instead of opening a browser.
    void openUrl(const QUrl& url) { openedUrls_ << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    // The whole run is one test function, so the window, the settings file and the expected state
    // carry over from each action to the next.
    void randomUserActions();

private:
    // Gives 0 to bound - 1, so the bound must be positive. The run's choices come from this one
    // generator, which is what makes a seed replay them; one draw more or less in an action shifts
    // the draws after it.
    int Random(int bound) { return static_cast<int>(random_.bounded(bound)); }
    // Random(100) has a hundred equally likely values, and `percent` of them lie below the limit:
    // chance(15) is true for 0 to 14.
    bool chance(int percent) { return Random(100) < percent; }
    // The bound is exclusive, so the result runs from 0 to 0xFFFFFF and fits three channels of one
    // byte.
    Colour randomColour() { return random_.bounded(0x1000000u); }
    // Includes the last column and row but nothing beyond: a width of 50 from left 0 gives 0 to
    // 49. The rectangle must not be empty. The braces fix the order of the two draws, x before y,
    // so that a seed gives the same point with any compiler.
    QPoint randomPointIn(const QRect& r) {
        return {r.left() + Random(r.width()), r.top() + Random(r.height())};
    }
    QString randomWebText();
    QString randomDecText();
    QString randomSpinText();
    Qt::KeyboardModifiers randomModifiers();

    // Keeps the first failure, since later ones in the same action are often its consequences. An
    // empty failure_ means that nothing failed, so `what` must not be empty.
    void Expect(bool ok, const QString& what) {
        if (!ok && failure_.isEmpty())
            failure_ = what;
    }
    void expectState(const WindowState& expected, const QString& what);
    void Log(const QString& line);

    WindowState Read() const;
    Colour Panel() const { return ui().colourPanel->color(); }
    void openWindow();
    void Activate();
    void checkInvariants();
    // Runs `open`, which starts a modal window of type T, and `act` inside it once it shows; a
    // window that `act` leaves open is closed so that a failure cannot hang the run.
    template <typename T>
    void duringModal(const std::function<void()>& open, const std::function<void(T&)>& act,
                     const QString& what);

    void Enter(QLineEdit* field, const QString& text, Qt::Key key);
    void typeIntoSpin(ChannelSpinBox* spin, const QString& text);

    void doSliderKey();
    void doSliderDrag();
    void doSpinType();
    void doSpinStep();
    void doDecEntry();
    void doWebEntry();
    void doFocusAway();
    void doSwatchPress();
    void doPanelPress();
    void doDrop();
    void doSniff();
    void doCaptureFailure();
    void doChooser();
    void doLink();
    void doMoveWindow();
    void doReopen();

    // Red, green, blue, the same order as Spins(): Read() and checkInvariants() pair a slider with
    // its spin box by index.
    std::array<ChannelSlider*, 3> Sliders() const {
        return {ui().redSlider, ui().greenSlider, ui().blueSlider};
    }
    std::array<ChannelSpinBox*, 3> Spins() const {
        return {ui().redSpin, ui().greenSpin, ui().blueSpin};
    }

    QTemporaryDir workDir_; // the window reads and writes lumidrop.cfg in the working folder
    QString previousDir_;
    QTimer boxAnswerer_;
    QStringList reports_;
    QList<QUrl> openedUrls_;

    QRandomGenerator random_;
    std::unique_ptr<MainWindow> w_;
    // Built anew on each call because doReopen() replaces the window; parts kept across that would
    // point into the old one.
    WindowParts ui() const { return WindowParts(*w_); }
    // The decimal code text last applied: the same text again applies nothing.
    QString lastDecimalText() const {
        return lumidrop::fromUtf8(w_->colourEditor().lastDecimalText());
    }
    // Not owned: openWindow() hands the object to the window and keeps this pointer to set
    // failures and read the grab count. It is good for as long as that window lives.
    FakeCapture* capture_ = nullptr;

    // What the swatches and the window must show, kept apart from the window.
    std::array<Colour, 10> colours_{};
    std::array<QString, 10> hints_;
    // Index of the swatch pressed last, 0 to 9, or -1 when none has been pressed in this window,
    // which matches no swatch in checkInvariants().
    int selected_ = -1;
    QPoint pos_;

    // Text the user typed into a code field since it was last written; whether the last action
    // must have left the field showing exactly the code of the panel's colour.
    QString typedWeb_;
    QString typedDec_;
    // Both strict flags are cleared before each action and set by an action that must have
    // rewritten the field. When one stays false, checkInvariants() also accepts the typed text.
    bool strictWeb_ = false;
    bool strictDec_ = false;

    QString failure_;
    int step_ = 0;
    // The latest actions for the failure message; Log() keeps 30 and drops the oldest.
    std::deque<QString> log_;
    std::array<int, kActionCount> counts_{};
};

// The scratch folder becomes the working folder before any window opens, because the window looks
// for its settings file there. Otherwise the run would start from, and overwrite, whatever lies in
// the folder it was launched from.
void SoakTest::initTestCase() {
    QVERIFY(workDir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(workDir_.path());
    // Any error box is a failure of the run; it is answered with OK so that the run goes on to
    // report it instead of hanging.
    FailureReport::setExit([this](int code) {
        Expect(false, QStringLiteral("the program would have ended with exit code %1").arg(code));
    });
    boxAnswerer_.setInterval(10);
    // Runs inside the event loop of the error box itself, which is how a box that blocks its
    // caller gets answered. The cast leaves the pick window and the colour chooser alone, so
    // duringModal() can work on those.
    connect(&boxAnswerer_, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reports_ << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    boxAnswerer_.start();
    // Qt calls the handler by name, so openUrl has to stay a slot that takes a QUrl, and the
    // string has to match it.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    previousHandler = qInstallMessageHandler(dropKnownNoise);
}

void SoakTest::cleanupTestCase() {
    qInstallMessageHandler(previousHandler);
    // Destroyed while the link handlers, the box timer and the scratch folder are still in place,
    // so that whatever the window does on its way out stays within the test.
    w_.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    boxAnswerer_.stop();
    QDir::setCurrent(previousDir_);
}

// Of six equal cases, two give a fresh code, one a lower-case code, one the code a swatch should
// hold, and two an entry of the odd list. That list has texts that are too short, lack the # or
// hold a wrong digit, non-ASCII letters for typeText(), and characters that escaped() must encode
// when the window is closed with them in the field.
QString SoakTest::randomWebText() {
    static const QString odd[] = {"#12",           "",     "FF00000", "#12345G", "#", "a&b\"<c",
                                  "\u00e9#\u00fc", "#ABC", "#ff00ZZ"};
    switch (Random(6)) {
    case 0:
    case 1:
        return Web(randomColour());
    case 2:
        return Web(randomColour()).toLower();
    case 3:
        return Web(colours_[static_cast<std::size_t>(Random(10))]);
    default:
        return odd[Random(static_cast<int>(std::size(odd)))];
    }
}

// The odd list stands around the limit of a 24-bit colour: 16777215 is the largest value that can
// apply and 16777216 the first that cannot. 123456789 is longer than the field allows and arrives
// as 12345678. The padded case turns 255 into 00000255, which is a new text for the same colour.
QString SoakTest::randomDecText() {
    static const QString odd[] = {"0",        "255", "00255",   "16777215", "16777216",
                                  "99999999", "",    "-1",      " 5",       "123456789",
                                  "0000",     "x",   "8388608", "12ab"};
    switch (Random(5)) {
    case 0:
        return QString::number(Random(0x1000000));
    case 1: // leading zeros: the same number in other digits
        return QStringLiteral("%1").arg(Random(100000), 8, 10, QLatin1Char('0'));
    case 2:
        return lastDecimalText(); // the rule that the same text twice does nothing
    default:
        return odd[Random(static_cast<int>(std::size(odd)))];
    }
}

// Numbers go up to 299, so some lie above the channel's 255. doSpinType() does not predict the
// resulting value; the run checks that the other controls agree with whatever the spin box made of
// the text.
QString SoakTest::randomSpinText() {
    static const QString odd[] = {"0", "7",  "128", "255", "256",  "300", "",
                                  "-", "-4", "+9",  "abc", "0042", "1x2", "99999999999"};
    if (chance(40))
        return QString::number(Random(300));
    return odd[Random(static_cast<int>(std::size(odd)))];
}

// The three draws are independent, so combinations occur, and about 65 of 100 calls return no
// modifier (0.85 x 0.85 x 0.9).
Qt::KeyboardModifiers SoakTest::randomModifiers() {
    Qt::KeyboardModifiers modifiers;
    if (chance(15))
        modifiers |= Qt::ShiftModifier;
    if (chance(15))
        modifiers |= Qt::ControlModifier;
    if (chance(10))
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// Compares the whole window and not just the part the action was aimed at, so an unwanted side
// effect on another control fails here too.
void SoakTest::expectState(const WindowState& expected, const QString& what) {
    const WindowState actual = Read();
    if (!(actual == expected))
        Expect(false,
               what + "\n  expected " + describe(expected) + "\n  actual   " + describe(actual));
}

void SoakTest::Log(const QString& line) {
    log_.push_back(QString::number(step_) + ": " + line);
    if (log_.size() > 30)
        log_.pop_front();
}

// Takes everything from the controls and nothing from the expected values kept in this class, so
// that comparing the two means something.
WindowState SoakTest::Read() const {
    WindowState s;
    s.panel = Panel();
    s.web = ui().webCodeField->text();
    s.dec = ui().decimalField->text();
    s.lastDec = lastDecimalText();
    const auto spins = Spins();
    const auto sliders = Sliders();
    for (std::size_t c = 0; c < 3; ++c) {
        s.spins[c] = spins[c]->value();
        s.tracks[c] = sliders[c]->position();
    }
    for (std::size_t i = 0; i < 10; ++i) {
        s.colours[i] = ui().swatches[i]->brushColor();
        s.hints[i] = ui().swatches[i]->hint();
        s.pens[i] = ui().swatches[i]->penStyle();
    }
    s.pos = w_->pos();
    return s;
}

// Also used by doReopen(). The raw pointer has to be taken before the move empties `capture`. The
// fake capture is in place before the window shows, so no sniff of this run reads the real screen.
void SoakTest::openWindow() {
    w_ = std::make_unique<MainWindow>();
    auto capture = std::make_unique<FakeCapture>();
    capture_ = capture.get();
    w_->setScreenCapture(std::move(capture));
    w_->show();
    Expect(QTest::qWaitForWindowExposed(w_.get()), QStringLiteral("the window never showed"));
    Activate();
}

// What a window manager does when a window opens or a modal one over it closes; the offscreen
// platform leaves it to the program, and focus moves reach no control of an inactive window.
void SoakTest::Activate() {
    w_->activateWindow();
    Expect(QTest::qWaitForWindowActive(w_.get()), QStringLiteral("the window never became active"));
}

// The promises that hold after every action.
void SoakTest::checkInvariants() {
    // Read once, so that the checks below and the state printed with them describe the same
    // moment.
    const WindowState s = Read();
    const QString state = "\n  state " + describe(s);

    // The editor: sliders follow the spin boxes, the panel is their colour, and each code field
    // shows the panel's code unless it holds what the user typed since it was last written.
    for (std::size_t c = 0; c < 3; ++c)
        Expect(s.tracks[c] == s.spins[c], "a slider differs from its spin box" + state);
    Expect(s.panel == rgbToColour(s.spins[0], s.spins[1], s.spins[2]),
           "the panel is not the colour of the spin boxes" + state);
    const QString web = Web(s.panel);
    const QString dec = Dec(s.panel);
    if (strictWeb_) {
        Expect(s.web == web, "TxtWeb does not show the panel's web code" + state);
        // The action rewrote the field, so the older typed text is no longer a valid excuse. Kept,
        // it would let the field fall back to that text later without being noticed.
        typedWeb_.clear();
    } else {
        Expect(s.web == web || s.web == typedWeb_,
               "TxtWeb shows neither the panel's code nor the typed '" + typedWeb_ + "'" + state);
    }
    if (strictDec_) {
        Expect(s.dec == dec, "TxtDec does not show the panel's decimal code" + state);
        typedDec_.clear();
    } else {
        Expect(s.dec == dec || s.dec == typedDec_,
               "TxtDec shows neither the panel's code nor the typed '" + typedDec_ + "'" + state);
    }

    // The swatches: at most one outlined, the last one pressed; each hint the web code of its
    // colour; colours and hints as the drops left them.
    int outlined = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool dotted = s.pens[i] == PenStyle::psDot;
        outlined += dotted ? 1 : 0;
        // Two demands in one: the swatch pressed last is dotted and no other is, and a swatch that
        // is not dotted has no outline at all. With selected_ at 3, Color4 must be psDot and the
        // other nine psClear; a third pen style fails on any of them.
        Expect(dotted == (static_cast<int>(i) == selected_) &&
                   (dotted || s.pens[i] == PenStyle::psClear),
               QStringLiteral("Color%1 outline is wrong (pressed last: %2)")
                       .arg(i + 1)
                       .arg(selected_ + 1) +
                   state);
        Expect(s.hints[i] == Web(s.colours[i]),
               QStringLiteral("Color%1 hint is not the web code of its colour").arg(i + 1) + state);
        Expect(s.colours[i] == colours_[i] && s.hints[i] == hints_[i],
               QStringLiteral("Color%1 is not what the drops left (%2 %3)")
                       .arg(i + 1)
                       .arg(Web(colours_[i]), hints_[i]) +
                   state);
    }
    Expect(outlined <= 1, "more than one swatch outlined" + state);

    Expect(s.pos == pos_,
           QStringLiteral("the window is not at %1,%2").arg(pos_.x()).arg(pos_.y()) + state);
    // isDetached() is true when no other QImage shares the pixels, so it shows that the pick
    // window let go of the snapshot. A null image is accepted as well, since there is then nothing
    // to share.
    Expect(w_->findChild<SniffWindow*>() == nullptr &&
               (capture_->image.isNull() || capture_->image.isDetached()),
           QStringLiteral("a sniff outlived itself"));
    Expect(QApplication::activeModalWidget() == nullptr,
           QStringLiteral("a modal window is still open"));
    // A report that is expected must be removed before this point, as doCaptureFailure() does.
    Expect(reports_.isEmpty(), "an error box came up: " + reports_.join(QStringLiteral(" | ")));
}

// `open` does not return until the modal window closes, so the work inside it has to be scheduled
// beforehand. The poll starts with the next event loop turn and looks again every 5 ms, giving up
// after 1000 looks, or about five seconds. T needs isVisible() and reject(), as a QDialog has.
template <typename T>
void SoakTest::duringModal(const std::function<void()>& open, const std::function<void(T&)>& act,
                           const QString& what) {
    QObject pending; // cancels the poll when this returns
    int tries = 0;
    bool seen = false;
    // Captures the locals by reference, and the copies that the timers hold refer back to them
    // too. That is why the timers are tied to `pending`, which goes away together with these
    // locals.
    std::function<void()> poll = [&] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            if (++tries < 1000)
                QTimer::singleShot(5, &pending, poll);
            return;
        }
        seen = true;
        // `act` may close the window but must not have it deleted, as the window is looked at
        // again right after.
        act(*window);
        if (window->isVisible()) {
            Expect(false, what + " was left open");
            window->reject();
        }
    };
    QTimer::singleShot(0, &pending, poll);
    open();
    // Catches the case where `open` returned without any window of type T, which would otherwise
    // pass with nothing tested.
    Expect(seen, what + " never opened");
}

// Replaces a field's text as a person would, then presses and releases `key`; Enter counts
// whatever the modifiers.
void SoakTest::Enter(QLineEdit* field, const QString& text, Qt::Key key) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
    // Modifiers are tried with Return alone; with the other keys they would mean something else,
    // as Shift+Home selects the text. The second draw takes place just for Return.
    const bool modified = key == Qt::Key_Return && chance(20);
    QTest::keyClick(field, key, modified ? randomModifiers() : Qt::NoModifier);
}

void SoakTest::typeIntoSpin(ChannelSpinBox* spin, const QString& text) {
    // The keys go to the line edit inside the spin box, where the text is kept. No Enter follows,
    // so the field may be left with a text that is not yet its value; doFocusAway() checks what
    // becomes of it.
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    spin->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// ---- The editor -------------------------------------------------------------------------

void SoakTest::doSliderKey() {
    static const Qt::Key keys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_PageUp,
                                   Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End};
    ChannelSlider* slider = Sliders()[static_cast<std::size_t>(Random(3))];
    const Qt::Key key = keys[Random(6)];
    Log(slider->objectName() + " key " + QKeySequence(key).toString());
    const Colour before = Panel();
    slider->setFocus();
    QTest::keyClick(slider, key);
    // A key that moves nothing, such as Home on a slider already at its low end, rewrites no code
    // field, so a typed text may stay. When the colour did change, both fields must show its code.
    strictWeb_ = strictDec_ = Panel() != before;
}

// A thumb drag as QSlider's own mouse handling performs it; its end notifies once more, so the
// codes are rewritten even when the thumb comes back to where it was.
void SoakTest::doSliderDrag() {
    ChannelSlider* slider = Sliders()[static_cast<std::size_t>(Random(3))];
    const int a = Random(256);
    const int b = Random(256);
    Log(slider->objectName() + QStringLiteral(" dragged to %1 then %2").arg(a).arg(b));
    // The slider has to be down before it is moved: Qt then treats the new positions as a drag and
    // not as a value set by the program. Letting go at the end completes the drag.
    slider->setSliderDown(true);
    slider->setSliderPosition(a);
    slider->setSliderPosition(b);
    slider->setSliderDown(false);
    Expect(slider->position() == b, slider->objectName() + " did not end where it was dragged");
    strictWeb_ = strictDec_ = true;
}

void SoakTest::doSpinType() {
    ChannelSpinBox* spin = Spins()[static_cast<std::size_t>(Random(3))];
    const QString text = randomSpinText();
    Log(spin->objectName() + " typed '" + text + "'");
    const Colour before = Panel();
    typeIntoSpin(spin, text);
    strictWeb_ = strictDec_ = Panel() != before;
}

void SoakTest::doSpinStep() {
    ChannelSpinBox* spin = Spins()[static_cast<std::size_t>(Random(3))];
    const bool up = chance(50);
    Log(spin->objectName() + (up ? " Up" : " Down"));
    const Colour before = Panel();
    const int value = spin->value();
    spin->setFocus();
    QTest::keyClick(spin, up ? Qt::Key_Up : Qt::Key_Down);
    // The value stops at the ends: Up at 255 stays 255. The colour is then unchanged, and the code
    // fields are not required to have been rewritten.
    const int expected = std::clamp(value + (up ? 1 : -1), 0, 255);
    Expect(spin->value() == expected, QStringLiteral("%1 stepped from %2 to %3")
                                          .arg(spin->objectName())
                                          .arg(value)
                                          .arg(spin->value()));
    strictWeb_ = strictDec_ = Panel() != before;
}

void SoakTest::doDecEntry() {
    const QString text = randomDecText();
    const bool enter = !chance(20);
    Log("TxtDec '" + text + (enter ? "' Enter" : "' Space"));
    const WindowState before = Read();
    Enter(ui().decimalField, text, enter ? Qt::Key_Return : Qt::Key_Space);
    const QString entered = text.left(8); // the field takes at most 8 characters
    // What the field must hold if nothing applies. Space is a character like any other and is
    // added while there is room: 255 becomes "255 ", while the eight characters of 16777216 leave
    // no place for it. Return adds nothing.
    const QString typed = enter || entered.size() == 8 ? entered : entered + QLatin1Char(' ');
    const std::string digits = toUtf8(entered);
    // isInteger() stands first so that strToInt() sees nothing but text that passed it; 16777216
    // is one more than the largest 24-bit colour. The last test compares text, not value: after
    // 255, the entry 00255 counts as new and applies. As the colour stays the same, the field then
    // keeps 00255 while the last applied text changes.
    if (enter && isInteger(digits) && strToInt(digits) < 16777216 && entered != before.lastDec) {
        Expect(Panel() == decimalToColour(digits), "the decimal entry did not apply");
        Expect(lastDecimalText() == entered, "the last decimal text is not the applied text");
        // The field is written only when a slider moved, that is when the colour changed.
        const QString shown = Panel() != before.panel ? Dec(Panel()) : entered;
        Expect(ui().decimalField->text() == shown,
               "TxtDec shows '" + ui().decimalField->text() + "', not '" + shown + "'");
        // The web field must show the new code even when the colour did not change. The decimal
        // field gets no such demand, because it may rightly keep the entered digits.
        strictWeb_ = true;
    } else {
        WindowState expected = before;
        expected.dec = typed;
        expectState(expected,
                    QStringLiteral("a decimal entry that does not apply changed something"));
    }
    // Whatever the field shows now is accepted by checkInvariants() until some action rewrites the
    // field.
    typedDec_ = ui().decimalField->text();
}

// Return applies the text if isHex() takes it. Home is the key that does not apply: it moves the
// cursor and adds no character, so the field must hold just the typed text, cut to the seven
// characters of # and six digits.
void SoakTest::doWebEntry() {
    const QString text = randomWebText();
    const bool enter = !chance(20);
    Log("TxtWeb '" + text + (enter ? "' Enter" : "' Home"));
    const WindowState before = Read();
    Enter(ui().webCodeField, text, enter ? Qt::Key_Return : Qt::Key_Home);
    const QString typed = text.left(7);
    if (enter && isHex(toUtf8(typed))) {
        Expect(Panel() == webCodeToColour(toUtf8(typed)), "the web entry did not apply");
        // The last applied decimal text belongs to the decimal field alone; changing it here would
        // alter which later decimal entry counts as a repeat.
        Expect(lastDecimalText() == before.lastDec, "a web entry changed the last decimal text");
        strictWeb_ = strictDec_ = true;
    } else {
        WindowState expected = before;
        expected.web = typed;
        expectState(expected, QStringLiteral("a web entry that does not apply changed something"));
    }
    typedWeb_ = ui().webCodeField->text();
}

// Spin boxes rewrite their text when they lose the focus.
void SoakTest::doFocusAway() {
    Log(QStringLiteral("focus to BtnPick"));
    const WindowState before = Read();
    ui().sniffButton->setFocus();
    expectState(before, QStringLiteral("moving the focus changed something"));
    for (ChannelSpinBox* spin : Spins())
        Expect(spin->findChild<QLineEdit*>()->text() == QString::number(spin->value()),
               spin->objectName() + " shows '" + spin->findChild<QLineEdit*>()->text() +
                   "' after losing the focus, not its value " + QString::number(spin->value()));
}

// ---- Swatches and drops --------------------------------------------------------------------

void SoakTest::doSwatchPress() {
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const int k = Random(10);
    Swatch* swatch = ui().swatches[static_cast<std::size_t>(k)];
    const Qt::MouseButton button = buttons[Random(3)];
    const Qt::KeyboardModifiers modifiers = randomModifiers();
    const bool twice = chance(15);
    const QPoint at = randomPointIn(swatch->rect());
    Log(QStringLiteral("Color%1 %2 %3")
            .arg(k + 1)
            .arg(buttonName(button), twice ? "double click" : "click"));
    WindowState expected = Read();
    if (twice)
        QTest::mouseDClick(swatch, button, modifiers, at);
    else
        QTest::mouseClick(swatch, button, modifiers, at);
    // Recorded for checkInvariants(), which demands this outline after each later action until
    // another swatch is pressed or the window is reopened.
    selected_ = k;
    for (std::size_t i = 0; i < 10; ++i)
        expected.pens[i] = static_cast<int>(i) == k ? PenStyle::psDot : PenStyle::psClear;
    expectState(expected, QStringLiteral("a press on a swatch did more than outline it"));
}

// A plain click on the panel drags it onto itself: nothing changes.
void SoakTest::doPanelPress() {
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[Random(3)];
    Log(QStringLiteral("PanelColor %1 click").arg(buttonName(button)));
    const WindowState before = Read();
    QTest::mouseClick(ui().colourPanel, button, randomModifiers(),
                      randomPointIn(ui().colourPanel->rect()));
    expectState(before, QStringLiteral("a press on the panel changed something"));
}

// One drag as the window receives it: entered, moved over a few controls, then dropped or
// left. The source is handed to the router by hand, as the offscreen platform runs no real
// drag; some drags come from a control that never drags or from another program (no source).
void SoakTest::doDrop() {
    QWidget* source = nullptr;
    QString sourceName = QStringLiteral("another program");
    Colour colour = randomColour();
    const int pick = Random(20);
    // Of the 20 values, 0 to 8 drag from a swatch, 9 to 17 from the panel, 18 from a control that
    // never drags, and 19 leaves the source null, as for another program. In the last two cases
    // the dragged data keeps the random colour.
    if (pick < 9) {
        Swatch* swatch = ui().swatches[static_cast<std::size_t>(Random(10))];
        source = swatch;
        colour = swatch->brushColor();
    } else if (pick < 18) {
        source = ui().colourPanel;
        colour = Panel();
    } else if (pick == 18) {
        source = chance(50) ? static_cast<QWidget*>(ui().webCodeField) : ui().sniffButton;
    }
    if (source)
        sourceName = source->objectName();

    const QRect client = w_->rect();
    // Four in ten points lie on the panel and four on a swatch, where a drop can have an effect;
    // the other two fall anywhere in the window, its bare background included.
    auto randomPoint = [&]() -> QPoint {
        const int where = Random(10);
        if (where < 4)
            return randomPointIn(ui().colourPanel->geometry());
        if (where < 8)
            return randomPointIn(ui().swatches[static_cast<std::size_t>(Random(10))]->geometry());
        return randomPointIn(client);
    };
    // The control under a point of the window, found apart from the router.
    auto controlAt = [&](QPoint p) -> QWidget* {
        // childAt() returns the innermost widget, for example the line edit inside a spin box, so
        // the loop climbs to the direct child of the window. A point on no control gives the
        // window itself.
        QWidget* widget = w_->childAt(p);
        while (widget && widget->parentWidget() != w_.get())
            widget = widget->parentWidget();
        return widget ? widget : w_.get();
    };
    auto accepts = [&](QPoint p) {
        const QWidget* c = controlAt(p);
        // Being accepted is not the same as having an effect: a swatch dragged over the bare
        // window is accepted, yet dropping it there changes nothing. Without a source, each
        // position refuses.
        const bool refuses = c == ui().redSpin || c == ui().greenSpin || c == ui().blueSpin ||
                             c == ui().siteLink || c == ui().badge;
        return source != nullptr && !refuses;
    };

    auto* router = w_->findChild<DropRouter*>();
    Expect(router != nullptr, QStringLiteral("the window has no drop router"));
    if (!router)
        return;
    // The drag events below keep a plain pointer to this data, so it has to outlive them.
    const std::unique_ptr<QMimeData> data(colourMimeData(colour));
    QPoint at = randomPoint();
    QString path = controlAt(at)->objectName();
    const WindowState before = Read();
    {
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        router->route(&enter, source);
        Expect(enter.isAccepted() == accepts(at), "drag enter over " + path + " of " + sourceName);
    }
    const int moves = Random(4);
    // Runs once more than `moves`, with 1 to 4 move events. The first repeats the entry point, as
    // Qt follows an enter event with a move at once; each later one draws a new point, and the
    // drop lands on the last.
    for (int i = 0; i <= moves; ++i) {
        if (i > 0) {
            at = randomPoint();
            path += " > " + controlAt(at)->objectName();
        }
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        router->route(&move, source);
        Expect(move.isAccepted() == accepts(at),
               "drag move over " + controlAt(at)->objectName() + " of " + sourceName);
    }
    if (chance(12)) { // let go outside the window, or Escape
        Log("drag of " + sourceName + " over " + path + ", left");
        QDragLeaveEvent leave;
        router->route(&leave, nullptr);
        expectState(before, QStringLiteral("a drag that left changed something"));
        return;
    }
    Log("drop of " + sourceName + " over " + path);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    router->route(&drop, source);
    Expect(drop.isAccepted() == accepts(at),
           "drop on " + controlAt(at)->objectName() + " of " + sourceName);

    WindowState expected = before;
    QWidget* target = controlAt(at);
    auto* fromSwatch = qobject_cast<Swatch*>(source);
    // Two pairs have an effect: a swatch on the panel sets the current colour, and the panel on a
    // swatch sets that swatch's colour and hint. The other pairs, such as swatch on swatch or
    // panel on itself, must leave the window as it was.
    if (fromSwatch && target == ui().colourPanel) {
        const Colour c = fromSwatch->brushColor();
        expected.panel = c;
        expected.spins = expected.tracks = {red(c), green(c), blue(c)};
        expected.dec = Dec(c);
        expected.web = Web(c);
        strictWeb_ = strictDec_ = true;
    } else if (source == ui().colourPanel) {
        for (std::size_t i = 0; i < 10; ++i) {
            if (target == ui().swatches[i]) {
                // Sets the expected state of this drop and the lasting record together, so
                // checkInvariants() goes on demanding the new colour after later actions.
                expected.colours[i] = colours_[i] = before.panel;
                expected.hints[i] = hints_[i] = Web(before.panel);
            }
        }
    }
    expectState(expected, QStringLiteral("the drop did not do what it should"));
}

// ---- Sniffer -------------------------------------------------------------------------------

// Pointer moves over the snapshot, now and then a drag off it with the left button held, and a
// release of any button, which picks the last move's pixel; or a close request, which picks
// nothing.
void SoakTest::doSniff() {
    if (chance(3)) {
        doCaptureFailure();
        return;
    }
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const WindowState before = Read();
    // The count runs on over the sniffs of one window, so the check below compares with this value
    // and not with 1.
    const int grabs = capture_->grabs;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint start = randomPointIn(QRect(QPoint(0, 0), primary->geometry().size()));
    // Must come before the click, because the sniff takes its first pixel from where the pointer
    // is when it starts. The start point is compared with pointedPixel() without scaling, which
    // holds at a device pixel ratio of 1.
    QCursor::setPos(primary->geometry().topLeft() + start);
    const bool pick = chance(80);
    // The pixel that a release must pick. With no move at all, it stays the point where the sniff
    // began.
    QPoint last = start;
    QString path = QStringLiteral("sniff from %1,%2").arg(start.x()).arg(start.y());

    duringModal<SniffWindow>(
        [&] { QTest::mouseClick(ui().sniffButton, Qt::LeftButton); },
        [&](SniffWindow& form) {
            Expect(&form == w_->findChild<SniffWindow*>(),
                   QStringLiteral("the modal window is not the window's pick window"));
            Expect(QTest::qWaitForWindowExposed(&form),
                   QStringLiteral("the pick window never showed"));
            Expect(form.pointedPixel() == start,
                   QStringLiteral("the sniff did not start at the pointer"));
            const QSize size = form.pixels().size();
            const QRect snapshot(QPoint(0, 0), size);
            const int moves = Random(6);
            for (int i = 0; i < moves; ++i) {
                last = randomPointIn(snapshot);
                path += QStringLiteral(" > %1,%2").arg(last.x()).arg(last.y());
                sendPointer(&form, QEvent::MouseMove, last);
                Expect(form.previewFrameRect() == expectedFrame(last, size),
                       QStringLiteral("the preview square is not beside %1,%2")
                           .arg(last.x())
                           .arg(last.y()));
            }
            if (chance(10)) {
                // Off the primary with the button held: no square, and a release picks nothing.
                const QPoint off(chance(50) ? -1 - Random(40) : size.width() + Random(40),
                                 Random(size.height()));
                // The point is 1 to 40 pixels left of the snapshot, or in one of the 40 columns
                // just past its right edge; the height stays within range, so x alone puts it
                // outside.
                path += QStringLiteral(" > held off to %1,%2").arg(off.x()).arg(off.y());
                sendPointer(&form, QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton);
                sendPointer(&form, QEvent::MouseMove, off, Qt::NoButton, Qt::LeftButton);
                Expect(form.previewFrameRect().isEmpty(),
                       QStringLiteral("a square off the snapshot"));
                sendPointer(&form, QEvent::MouseButtonRelease, off, Qt::LeftButton, Qt::NoButton);
                // Lets anything queued by the release run first, so that a window closing a little
                // later would be noticed by the check below.
                QCoreApplication::processEvents();
                Expect(form.isVisible(),
                       QStringLiteral("a release off the snapshot ended the sniff"));
                Expect(Panel() == before.panel,
                       QStringLiteral("a release off the snapshot picked"));
                last = randomPointIn(snapshot);
                path += QStringLiteral(" > %1,%2").arg(last.x()).arg(last.y());
                sendPointer(&form, QEvent::MouseMove, last);
            }
            if (pick) {
                const Qt::MouseButton button = buttons[Random(3)];
                // The release's own position plays no part.
                const QPoint release = chance(50) ? last : randomPointIn(snapshot);
                path += QStringLiteral(", %1 button released at %2,%3")
                            .arg(buttonName(button))
                            .arg(release.x())
                            .arg(release.y());
                // The press is left out in three of ten picks: the release alone must end the
                // sniff and pick.
                if (chance(70))
                    sendPointer(&form, QEvent::MouseButtonPress, release, button, button);
                sendPointer(&form, QEvent::MouseButtonRelease, release, button, Qt::NoButton);
            } else {
                path += QStringLiteral(", close request");
                QCloseEvent request;
                // Goes to the QWindow behind the widget, which is where a close request from the
                // window system arrives, and not straight to close().
                QCoreApplication::sendEvent(form.windowHandle(), &request);
            }
        },
        QStringLiteral("the pick window"));
    Log(path);
    Activate();

    // Holds for a closed sniff as well as for a pick, since the snapshot is taken before the pick
    // window appears.
    Expect(capture_->grabs == grabs + 1, QStringLiteral("a sniff did not capture exactly once"));
    WindowState expected = before;
    if (pick) {
        const Colour c = snapshotColour(last);
        expected.panel = c;
        expected.spins = expected.tracks = {red(c), green(c), blue(c)};
        expected.dec = Dec(c);
        expected.web = Web(c);
        strictWeb_ = strictDec_ = true;
    }
    expectState(expected, pick ? QStringLiteral("the pick did not take the pixel")
                               : QStringLiteral("a sniff closed by request changed something"));
}

// A failed capture is reported once and shows no pick window; nothing changes.
void SoakTest::doCaptureFailure() {
    const char* message = kCaptureFailures[Random(4)];
    Log(QStringLiteral("sniff whose capture fails: ") + message);
    const WindowState before = Read();
    capture_->failure = message;
    QTest::mouseClick(ui().sniffButton, Qt::LeftButton);
    // The click returns after boxAnswerer_ has closed the error box, so the failure was in force
    // for the whole attempt. It is cleared at once so that the next sniff can succeed.
    capture_->failure.reset();
    Activate();
    Expect(reports_.size() == 1 && reports_[0].contains(QLatin1String(message)),
           "the capture failure was reported as: " + reports_.join(QStringLiteral(" | ")));
    // checkInvariants() treats any report as an error, so the expected one is taken away once it
    // has been checked.
    reports_.clear();
    expectState(before, QStringLiteral("a failed capture changed something"));
}

// ---- Chooser and link ------------------------------------------------------------------------

void SoakTest::doChooser() {
    const WindowState before = Read();
    const bool confirm = chance(60);
    // Stays as it is in the runs where no colour is entered; confirming then must give the panel
    // its own colour back.
    Colour chosen = before.panel;
    QString path = QStringLiteral("chooser");
    QString openedWith;

    duringModal<QColorDialog>(
        [&] { QTest::mouseClick(ui().chooseButton, Qt::LeftButton); },
        [&](QColorDialog& dialog) {
            // QColor::name() writes lower-case digits, so the codes compared with it are lowered
            // too.
            openedWith = dialog.currentColor().name();
            if (chance(80)) {
                chosen = randomColour();
                const QString code = Web(chosen).toLower();
                // When no such field is found, the colour is set through the dialog instead, and
                // the log tells which way was taken.
                QLineEdit* html = htmlField(dialog);
                if (html && chance(50)) {
                    path += " typed " + code;
                    html->setFocus();
                    QTest::keyClick(html, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(html, code);
                } else {
                    path += " set " + code;
                    dialog.setCurrentColor(QColor(red(chosen), green(chosen), blue(chosen)));
                }
                Expect(dialog.currentColor().name() == code,
                       "the chooser shows " + dialog.currentColor().name() + ", not " + code);
            }
            if (confirm) {
                path += QStringLiteral(", OK");
                // If there is no OK button the dialog stays open, and duringModal() reports that
                // and closes it.
                if (QPushButton* ok = dialogButton(dialog, QDialogButtonBox::Ok))
                    QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                switch (Random(3)) {
                case 0:
                    path += QStringLiteral(", Cancel");
                    if (QPushButton* cancel = dialogButton(dialog, QDialogButtonBox::Cancel))
                        QTest::mouseClick(cancel, Qt::LeftButton);
                    break;
                case 1:
                    path += QStringLiteral(", Escape");
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    break;
                default:
                    path += QStringLiteral(", closed");
                    dialog.close();
                    break;
                }
            }
        },
        QStringLiteral("the colour chooser"));
    Log(path);
    Activate();

    Expect(openedWith == Web(before.panel).toLower(),
           "the chooser opened with " + openedWith + ", not the panel's colour");
    WindowState expected = before;
    if (confirm) {
        expected.panel = chosen;
        expected.spins = expected.tracks = {red(chosen), green(chosen), blue(chosen)};
        expected.dec = Dec(chosen);
        expected.web = Web(chosen);
        strictWeb_ = strictDec_ = true;
    }
    expectState(expected, confirm ? QStringLiteral("the confirmed colour did not arrive")
                                  : QStringLiteral("a cancelled chooser changed something"));
}

void SoakTest::doLink() {
    Log(QStringLiteral("LblSite click"));
    const WindowState before = Read();
    // Emptied first so that the comparison with a list of one address fails both when nothing
    // opened and when the page opened twice.
    openedUrls_.clear();
    QTest::mouseClick(ui().siteLink, Qt::LeftButton, {}, ui().siteLink->rect().center());
    Expect(openedUrls_ == QList<QUrl>{QUrl(w_->siteUrl())},
           QStringLiteral("the link did not open its page once"));
    expectState(before, QStringLiteral("the link changed something"));
}

// ---- The window ------------------------------------------------------------------------------

// Anywhere that leaves part of the window on the screen, where the next start puts it back.
// Not past the screen's left or top edge: there the offscreen platform, like a window manager,
// pushes the window back in by its frame whenever it next places it.
void SoakTest::doMoveWindow() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint to(screen.left() + Random(screen.width()), screen.top() + Random(screen.height()));
    Log(QStringLiteral("window moved to %1,%2").arg(to.x()).arg(to.y()));
    w_->move(to);
    // Nothing is compared here: checkInvariants() checks the window's position against this after
    // the action.
    pos_ = to;
}

// Closes the window, which writes lumidrop.cfg, and opens a new one, which reads it: the same
// web code text, swatches and position come back, and nothing else does.
void SoakTest::doReopen() {
    const bool request = chance(50);
    Log(request ? QStringLiteral("close request, reopen") : QStringLiteral("close, reopen"));
    const WindowState before = Read();
    if (request) {
        QCloseEvent event;
        QCoreApplication::sendEvent(w_->windowHandle(), &event);
    } else {
        w_->close();
    }
    Expect(!w_->isVisible(), QStringLiteral("the window did not close"));

    // The file is compared byte for byte, so CRLF line ends, indentation, attribute order and
    // escaping all count. A change to how the window writes its settings needs the same change
    // here.
    QByteArray file =
        "<?xml version=\"1.0\"?>\r\n<CONFIG>\r\n  <root Color=\"" + escaped(before.web) + '"';
    for (std::size_t i = 0; i < 10; ++i)
        file += " Color" + QByteArray::number(static_cast<int>(i) + 1) + "=\"" +
                escaped(before.hints[i]) + '"';
    file += " WinPosX=\"" + QByteArray::number(before.pos.x()) + "\" WinPosY=\"" +
            QByteArray::number(before.pos.y()) + "\"/>\r\n</CONFIG>\r\n";
    QFile stored(QStringLiteral("lumidrop.cfg"));
    // An unreadable file is given a text of its own, so the failure message tells it apart from an
    // empty one.
    const QByteArray written =
        stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray("<missing>");
    Expect(written == file, "lumidrop.cfg holds\n" + QString::fromUtf8(written) + "\nnot\n" +
                                QString::fromUtf8(file));

    // The old window must be gone before the new one is made. The assignment in openWindow() alone
    // would construct the new window first and have both alive for a moment.
    w_.reset();
    openWindow();
    selected_ = -1;
    WindowState expected = before;
    expected.pens.fill(PenStyle::psClear);
    // The last applied decimal text is not saved, so in the new window the same digits count as
    // new again.
    expected.lastDec.clear();
    const std::string web = toUtf8(before.web);
    // webCodeToColour() is called just for text that isHex() takes. For other text the new window
    // starts at colour 0, with the spin boxes and sliders at 0 and the decimal field showing the
    // code of that colour.
    const Colour c = isHex(web) ? webCodeToColour(web) : 0;
    expected.panel = c;
    expected.spins = expected.tracks = {red(c), green(c), blue(c)};
    expected.dec = Dec(c);
    typedDec_.clear();
    strictDec_ = true;
    // A text that is not a web code comes back as it was typed, unapplied.
    strictWeb_ = isHex(web);
    typedWeb_ = before.web;
    expectState(expected, QStringLiteral("the new window does not show what the old one saved"));
}

// ---- The run ---------------------------------------------------------------------------------

void SoakTest::randomUserActions() {
    bool seedGiven = false;
    // A missing variable and one that is not a number both leave seedGiven false, and a random
    // seed is drawn instead.
    const quint32 givenSeed = qEnvironmentVariable("LUMIDROP_SOAK_SEED").toUInt(&seedGiven);
    const quint32 seed = seedGiven ? givenSeed : QRandomGenerator::global()->generate();
    random_.seed(seed);
    const int seconds = qEnvironmentVariableIntValue("LUMIDROP_SOAK_SECONDS");
    bool countGiven = false;
    const int givenCount = qEnvironmentVariableIntValue("LUMIDROP_SOAK_ACTIONS", &countGiven);
    // A given count wins; without one, a time limit lifts the count, and with neither the short
    // run applies. When both are given, the run ends at whichever limit comes first.
    const int limit = countGiven ? givenCount : seconds > 0 ? INT_MAX : kShortRunActions;
    // Printed before anything happens, so the seed is in the output even if the run crashes or
    // hangs.
    qInfo("soak seed %u (LUMIDROP_SOAK_SEED=%u replays it)", seed, seed);

    // The scratch folder holds no settings file yet, so the first window must show the defaults.
    // checkInvariants() tests that, and the starting position, before any action is taken.
    for (std::size_t i = 0; i < 10; ++i) {
        hints_[i] = QString::fromLatin1(kSwatchDefaults[i]);
        colours_[i] = webCodeToColour(kSwatchDefaults[i]);
    }
    pos_ = QPoint(200, 200);
    openWindow();
    strictWeb_ = strictDec_ = true;
    checkInvariants();
    QVERIFY2(failure_.isEmpty(), qPrintable(failure_));

    int total = 0;
    for (int w : kWeights)
        total += w;
    QElapsedTimer clock;
    clock.start();
    qint64 nextProgress = 30000;
    int step = 0;
    for (; step < limit; ++step) {
        // Looked at between actions, so the action under way is finished and the run may end
        // slightly after its time.
        if (seconds > 0 && clock.elapsed() >= qint64(seconds) * 1000)
            break;
        int roll = Random(total);
        int action = 0;
        // Takes off the weights one by one until the rest falls within one. With 31 of a total of
        // 98: less 8, 8, 8 and 6 leaves 1, which is below the next 9, so the action is the decimal
        // entry. As roll is less than the total, the loop stops before the end of the table.
        while (roll >= kWeights[action])
            roll -= kWeights[action++];
        ++counts_[static_cast<std::size_t>(action)];
        // Cleared before the action, which sets them again if it must have rewritten a field; a
        // flag left over would reject text the user typed.
        strictWeb_ = strictDec_ = false;
        step_ = step;
        switch (action) {
        case SliderKey:
            doSliderKey();
            break;
        case SliderDrag:
            doSliderDrag();
            break;
        case SpinType:
            doSpinType();
            break;
        case SpinStep:
            doSpinStep();
            break;
        case DecEntry:
            doDecEntry();
            break;
        case WebEntry:
            doWebEntry();
            break;
        case FocusAway:
            doFocusAway();
            break;
        case SwatchPress:
            doSwatchPress();
            break;
        case PanelPress:
            doPanelPress();
            break;
        case Drop:
            doDrop();
            break;
        case Sniff:
            doSniff();
            break;
        case Chooser:
            doChooser();
            break;
        case Link:
            doLink();
            break;
        case MoveWindow:
            doMoveWindow();
            break;
        default:
            doReopen();
            break;
        }
        checkInvariants();
        if (!failure_.isEmpty()) {
            // Steps count from 0, so a failure at action 41 needs 42 actions to come up again,
            // hence step + 1 in the replay hint.
            QString recent;
            for (const QString& line : log_)
                recent += "\n    " + line;
            QFAIL(qPrintable(QStringLiteral("action %1 (%2): %3\n  last actions:%4\n  replay with "
                                            "LUMIDROP_SOAK_SEED=%5 LUMIDROP_SOAK_ACTIONS=%6")
                                 .arg(step)
                                 .arg(QLatin1String(kActionNames[action]), failure_, recent)
                                 .arg(seed)
                                 .arg(step + 1)));
        }
        // One progress line about every 30 seconds. In a run that leaks, the widget and object
        // counts would climb along with the memory.
        if (clock.elapsed() >= nextProgress) {
            qInfo("%d actions in %lld s, %s, %lld top-level widgets, %lld objects in the window",
                  step + 1, clock.elapsed() / 1000, qPrintable(residentMemory()),
                  qint64(QApplication::topLevelWidgets().size()),
                  qint64(w_->findChildren<QObject*>().size()));
            nextProgress += 30000;
        }
    }
    QString summary;
    for (int a = 0; a < kActionCount; ++a)
        summary += QStringLiteral(", %1 %2")
                       .arg(counts_[static_cast<std::size_t>(a)])
                       .arg(QLatin1String(kActionNames[a]));
    qInfo("%d actions in %.1f s%s", step, double(clock.elapsed()) / 1000, qPrintable(summary));
}

// A plain application, without the program's last-resort catch-all in notify(), so that any
// failure reaches the error box only through the window's own boundary; a scratch
// configuration home, where Qt keeps the chooser's custom colours.
int main(int argc, char** argv) {
    // Declared first so that it is destroyed last, after the application and the test that use the
    // folder. The environment is set before QApplication is made, so that Qt finds it from the
    // start.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    // A long run outlasts Qt Test's five-minute watchdog.
    const int seconds = qEnvironmentVariableIntValue("LUMIDROP_SOAK_SECONDS");
    // A limit set by the user is left alone. Otherwise it is the run's time plus five minutes, in
    // milliseconds: 600 seconds give 900000. The 64-bit product keeps a run of many days from
    // overflowing an int.
    if (seconds > 0 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((qint64(seconds) + 300) * 1000));
    QApplication app(argc, argv);
    FailureReport::setInitialised(true);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SoakTest.moc"
