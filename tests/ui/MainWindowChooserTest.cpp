// "Pick Color" and the link label of the main window, driven through the real controls.
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColorDialogParts.hpp"
#include "ColourPanel.hpp"
#include "LinkLabel.hpp"
#include "MainWindow.hpp"
#include "UrlCatcher.hpp"
#include "WindowParts.hpp"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace lumidrop;

namespace {

// The web codes of the sixteen custom colours the chooser must offer, slot 0 first.
const char* const kCustomWeb[16] = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#808080",
    "#c0c0c0", "#ff0000", "#00ff00", "#ffff00", "#0000ff", "#ff00ff", "#00ffff", "#ffffff"};

// What the open chooser showed.
struct ChooserSeen {
    // Stays false if no colour dialog ever turned up. The other fields then keep their defaults,
    // so a test checks this one before it trusts the rest.
    bool opened = false;
    QString title;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // Starts as true, so a chooser that was never seen cannot pass for a Qt-drawn one.
    bool nativeDialog = true;
    QString current;
    QStringList custom;
};

// The editor's visible state in one comparable line.
QString editorState(const MainWindow& w) {
    const WindowParts parts(w);
    // The panel value is printed in hex, padded to six digits, with red in the low byte: pure blue
    // reads "ff0000". The last arg call fills %8 and %9 together, so a percent sign in the decimal
    // text could not be taken for a marker.
    return QStringLiteral("panel %1 spins %2 %3 %4 tracks %5 %6 %7 dec %8 web %9")
        .arg(parts.colourPanel->color(), 6, 16, QLatin1Char('0'))
        .arg(parts.redSpin->value())
        .arg(parts.greenSpin->value())
        .arg(parts.blueSpin->value())
        .arg(parts.redSlider->position())
        .arg(parts.greenSlider->position())
        .arg(parts.blueSlider->position())
        .arg(parts.decimalField->text(), parts.webCodeField->text());
}

// Selecting everything first makes the typed keys replace the old text. The keys arrive one by
// one, so the field's own input handling runs as it does for a user.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A code typed into the window's own field and applied with Enter.
void applyCode(CodeField* field, const QString& text) {
    typeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A failed check returns from this helper only; the failure is recorded, but the caller goes on to
// its next step. QColor::name() is lower case, so "#ABCDEF" is compared as "#abcdef".
void typeColour(QColorDialog& dialog, const QString& code) {
    QLineEdit* html = htmlField(dialog);
    QVERIFY2(html, "the chooser has no HTML field");
    typeInto(html, code);
    QCOMPARE(dialog.currentColor().name(), code.toLower());
}

// If the button is not found nothing is clicked, and clickPickColor then rejects the dialog that
// is still open.
void clickOk(QColorDialog& dialog) {
    if (QPushButton* ok = dialogButton(dialog, QDialogButtonBox::Ok))
        QTest::mouseClick(ok, Qt::LeftButton);
}

void clickCancel(QColorDialog& dialog) {
    if (QPushButton* cancel = dialogButton(dialog, QDialogButtonBox::Cancel))
        QTest::mouseClick(cancel, Qt::LeftButton);
}

// Clicks "Pick Color"; once the chooser is open, records what it shows and lets `act` use and
// close it. A chooser that `act` leaves open is cancelled so that a failure cannot hang.
ChooserSeen clickPickColor(MainWindow& window, const std::function<void(QColorDialog&)>& act) {
    ChooserSeen seen;
    QObject pending; // cancels the poll when this returns
    int tries = 0;
    // The poll must be queued before the click, because the chooser runs its own event loop inside
    // that click and no line after it executes until the dialog closes. The lambda refers to
    // locals of this function, so it must not fire after the return; `pending` as the timer's
    // context guarantees that.
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Allows 499 retries 10 ms apart, about five seconds, and then gives up with `opened`
            // still false.
            if (++tries < 500)
                QTimer::singleShot(10, &pending, poll);
            return;
        }
        // Everything is recorded before `act` runs, since `act` may change the current colour and
        // the custom colours. The custom colours are static in QColorDialog and belong to no
        // single dialog.
        seen.opened = true;
        seen.title = dialog->windowTitle();
        seen.parent = dialog->parentWidget();
        seen.modality = dialog->windowModality();
        seen.nativeDialog = !dialog->testOption(QColorDialog::DontUseNativeDialog);
        seen.current = dialog->currentColor().name();
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            seen.custom << QColorDialog::customColor(i).name();
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    };
    // If this fires before the dialog is up, the poll simply arms itself again.
    QTimer::singleShot(0, &pending, poll);
    QTest::mouseClick(WindowParts(window).chooseButton, Qt::LeftButton);
    return seen;
}

// Gives the codes in the form QColor::name() uses, so comparing with ChooserSeen::custom checks
// number, order and value of the slots at once.
QStringList Layout16() {
    QStringList list;
    for (const char* code : kCustomWeb)
        list << QString::fromLatin1(code);
    return list;
}

} // namespace

// Each test gets a new window from init and loses it in cleanup, so the colour and the typed codes
// do not carry over. QColorDialog's custom colours are static and do outlive the window.
class MainWindowChooserTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithCurrentColourAndLayoutCustomColours();
    void confirmedColourReachesEveryControlChannelByChannel();
    void cancelChangesNothing();
    void confirmingTheCurrentColourRewritesTheCodes();
    void customColoursChangedInTheChooserAreGoneNextTime();

    void linkOpensTheBuildsAddress();
    void emptyAddressOpensNothing();

private:
    // Null outside the span from init to cleanup, so ui() may be called only within a test.
    std::unique_ptr<MainWindow> window_;
    WindowParts ui() const { return WindowParts(*window_); }
};

void MainWindowChooserTest::init() {
    window_ = std::make_unique<MainWindow>();
    window_->show();
    // A failure here makes Qt Test skip the test function, so no test clicks on a window that
    // never appeared.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void MainWindowChooserTest::cleanup() {
    window_.reset();
}

void MainWindowChooserTest::opensWithCurrentColourAndLayoutCustomColours() {
    applyCode(ui().webCodeField, QStringLiteral("#FF6600"));
    // The panel holds red in the low byte: red FF, green 66 and blue 00 give 0x0066FF, the web
    // code's pairs in reverse.
    QCOMPARE(ui().colourPanel->color(), 0x0066FFu);

    const ChooserSeen seen = clickPickColor(*window_, clickCancel);
    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QStringLiteral("Choose a color"));
    QCOMPARE(seen.parent, window_.get());
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    // The helpers work on the dialog's own widgets, its HTML field and its buttons, which a native
    // dialog would not offer.
    QVERIFY(!seen.nativeDialog);
    QCOMPARE(seen.current, QStringLiteral("#ff6600"));
    QCOMPARE(seen.custom, Layout16());
}

void MainWindowChooserTest::confirmedColourReachesEveryControlChannelByChannel() {
    // textChanged fires only when the text really differs, so these lists hold every distinct step
    // a field went through, in order.
    QStringList webWrites;
    QStringList decWrites;
    connect(ui().webCodeField, &QLineEdit::textChanged, this,
            [&](const QString& t) { webWrites << t; });
    connect(ui().decimalField, &QLineEdit::textChanged, this,
            [&](const QString& t) { decWrites << t; });

    const ChooserSeen seen = clickPickColor(*window_, [](QColorDialog& dialog) {
        typeColour(dialog, QStringLiteral("#123456"));
        clickOk(dialog);
    });
    QVERIFY(seen.opened);
    QCOMPARE(seen.current, QStringLiteral("#000000"));

    // Hex 12, 34 and 56 are 18, 52 and 86. The decimal code puts red highest, unlike the panel: 18
    // * 65536 + 52 * 256 + 86 = 1193046.
    QCOMPARE(ui().colourPanel->color(), rgbToColour(18, 52, 86));
    QCOMPARE(ui().redSpin->value(), 18);
    QCOMPARE(ui().redSlider->position(), 18);
    QCOMPARE(ui().greenSpin->value(), 52);
    QCOMPARE(ui().greenSlider->position(), 52);
    QCOMPARE(ui().blueSpin->value(), 86);
    QCOMPARE(ui().blueSlider->position(), 86);
    QCOMPARE(ui().decimalField->text(), QStringLiteral("1193046"));
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#123456"));
    QCOMPARE(ui().redSpin->text(), QStringLiteral("18"));

    // Each slider handler built the codes from the channels written up to then.
    QCOMPARE(webWrites, (QStringList{"#120000", "#123400", "#123456"}));
    // Red alone gives 18 * 65536 = 1179648, green adds 52 * 256 = 13312, blue adds 86. Writing the
    // channels in another order, or all at once, would change these lists.
    QCOMPARE(decWrites, (QStringList{"1179648", "1192960", "1193046"}));
}

void MainWindowChooserTest::cancelChangesNothing() {
    // Blue, then "00255" applied without moving a slider: a state that a rewrite would spoil.
    applyCode(ui().webCodeField, QStringLiteral("#0000FF"));
    applyCode(ui().decimalField, QStringLiteral("00255"));
    const QString before = editorState(*window_);
    // Makes sure the zero-padded text really stands in the field; without it the later comparisons
    // could not show a rewrite.
    QVERIFY2(before.endsWith(QStringLiteral("dec 00255 web #0000FF")), qPrintable(before));

    const ChooserSeen seen = clickPickColor(*window_, [](QColorDialog& dialog) {
        // Moves the chooser's colour away from the window's first, so that cancelling has
        // something to discard.
        typeColour(dialog, QStringLiteral("#ABCDEF"));
        clickCancel(dialog);
    });
    QVERIFY(seen.opened);
    QCOMPARE(editorState(*window_), before);

    // Escape and the window's close count as cancelling too.
    QVERIFY(clickPickColor(*window_, [](QColorDialog& dialog) {
                typeColour(dialog, QStringLiteral("#ABCDEF"));
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }).opened);
    QCOMPARE(editorState(*window_), before);
    QVERIFY(clickPickColor(*window_, [](QColorDialog& dialog) {
                typeColour(dialog, QStringLiteral("#ABCDEF"));
                dialog.close();
            }).opened);
    QCOMPARE(editorState(*window_), before);
}

// The counterpart of cancelling: OK on an unchanged colour moves no slider, yet "00255" must
// become "255".
void MainWindowChooserTest::confirmingTheCurrentColourRewritesTheCodes() {
    applyCode(ui().webCodeField, QStringLiteral("#0000FF"));
    applyCode(ui().decimalField, QStringLiteral("00255"));
    QCOMPARE(ui().decimalField->text(), QStringLiteral("00255"));

    const ChooserSeen seen = clickPickColor(*window_, clickOk);
    QVERIFY(seen.opened);
    QCOMPARE(seen.current, QStringLiteral("#0000ff"));
    QCOMPARE(editorState(*window_),
             QStringLiteral("panel ff0000 spins 0 0 255 tracks 0 0 255 dec 255 web #0000FF"));
}

void MainWindowChooserTest::customColoursChangedInTheChooserAreGoneNextTime() {
    QStringList changed;
    const ChooserSeen first = clickPickColor(*window_, [&](QColorDialog& dialog) {
        typeColour(dialog, QStringLiteral("#654321"));
        // The button is found by its English caption. Clicking it stores the typed colour in one
        // of the static custom slots.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text().contains(QStringLiteral("Custom")))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // Read inside the dialog, because ChooserSeen::custom was filled before the button was
        // clicked.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            changed << QColorDialog::customColor(i).name();
        clickOk(dialog);
    });
    QVERIFY(first.opened);
    QCOMPARE(first.custom, Layout16());
    QVERIFY2(changed.contains(QStringLiteral("#654321")), "the user's custom colour was not added");
    QCOMPARE(ui().webCodeField->text(), QStringLiteral("#654321"));

    const ChooserSeen second = clickPickColor(*window_, clickCancel);
    QVERIFY(second.opened);
    QCOMPARE(second.current, QStringLiteral("#654321"));
    // The first visit altered the static table, so this holds only if the sixteen colours are set
    // again for each opening.
    QCOMPARE(second.custom, Layout16());
}

void MainWindowChooserTest::linkOpensTheBuildsAddress() {
    QCOMPARE(window_->siteUrl(), QString::fromUtf8(LUMIDROP_SITE_URL));
    // An empty address opens nothing, so the click below would prove nothing with one.
    QVERIFY(!window_->siteUrl().isEmpty());

    UrlCatcher catcher;
    // While a handler is registered, QDesktopServices calls the catcher's slot "Open" instead of
    // starting a browser. Both schemes are covered, so the address may use either.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
    QTest::mouseClick(ui().siteLink, Qt::LeftButton);
    // Unregistered before the checks: a failing QCOMPARE returns at once and would leave the
    // handlers pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QString::fromUtf8(LUMIDROP_SITE_URL))});
    // A message box after the click would show up here as a modal widget.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MainWindowChooserTest::emptyAddressOpensNothing() {
    window_->setSiteUrl(QString());
    const QString before = editorState(*window_);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
    QTest::mouseClick(ui().siteLink, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QVERIFY(catcher.urls.isEmpty());
    // The click must also leave the colour and the codes as they were.
    QCOMPARE(editorState(*window_), before);
}

// A scratch working directory (the window reads and writes its settings file there) and a
// scratch configuration home (Qt stores the chooser's custom colours under it).
int main(int argc, char** argv) {
    // Declared first and so destroyed last: the directory is removed after the test object and the
    // application are gone.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    // Set before the application exists, so that no Qt code can look up the configuration
    // directory earlier.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QDir::setCurrent(scratch.path());
    MainWindowChooserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowChooserTest.moc"
