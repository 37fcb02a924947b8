#include "MainWindow.hpp"

#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourChooser.hpp"
#include "ColourCodes.hpp"
#include "ColourPanel.hpp"
#include "DragEvents.hpp"
#include "DropRouter.hpp"
#include "Guarded.hpp"
#include "LinkLabel.hpp"
#include "PickGeometry.hpp"
#include "PickerCursor.hpp"
#include "Platform.hpp"
#include "QtText.hpp"
#include "ScreenCaptureFactory.hpp"
#include "SettingsError.hpp"
#include "SettingsOpenError.hpp"
#include "Snapshot.hpp"
#include "SniffWindow.hpp"
#include "Swatch.hpp"
#include "TextPrimitives.hpp"
#include "X11Window.hpp"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QUrl>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lumidrop {

namespace {

constexpr int kClientWidth = 356;
constexpr int kClientHeight = 231;
constexpr QPoint kLayoutPosition{892, 625};

struct SwatchLayout {
    const char* name; // also the settings key
    int left;
    Colour color;       // in the layout, until start-up replaces it
    const char* stored; // default of the settings key
};

constexpr SwatchLayout kSwatches[10] = {
    {"Color1", 8, 0x00FF00, "#00FF00"},   {"Color2", 44, 0x00FFFF, "#FFFF00"},
    {"Color3", 79, 0x004CFF, "#FF6600"},  {"Color4", 114, 0x0000FF, "#FF0000"},
    {"Color5", 149, 0x800080, "#800080"}, {"Color6", 184, 0xFF0000, "#0000FF"},
    {"Color7", 219, 0xFFFF00, "#00FFFF"}, {"Color8", 254, 0x000080, "#800000"},
    {"Color9", 289, 0xFFFFFF, "#FFFFFF"}, {"Color10", 324, 0x000000, "#000000"},
};

constexpr std::int32_t kDefaultPosition = 200;
constexpr const char* kDefaultColor = "#000000";

std::string DefaultOf(const std::string& key) {
    if (key == "WinPosX" || key == "WinPosY")
        return intToStr(kDefaultPosition);
    for (const auto& swatch : kSwatches) {
        if (key == swatch.name)
            return swatch.stored;
    }
    return kDefaultColor;
}

template <typename T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A label that takes its size from its text, at the layout's place.
QLabel* AutoSizeLabel(QWidget* parent, const char* name, int left, int top, const char* caption) {
    auto* label = Place<QLabel>(parent, name, left, top, 0, 0);
    label->setText(QString::fromLatin1(caption));
    label->adjustSize();
    return label;
}

ChannelSlider* PlaceSlider(QWidget* parent, const char* name, int left, int top, int width,
                           int height) {
    auto* slider = Place<ChannelSlider>(parent, name, left, top, width, height);
    slider->setRange(0, 255);
    return slider;
}

// The one drag-over rule: a drag that started on any control of the window may end on any
// control that takes drops; what the drop does depends on where it started.
bool TakesEveryDrag(QWidget*) {
    return true;
}

ChannelSpinBox* PlaceSpin(QWidget* parent, const char* name, int left, int top) {
    auto* spin = Place<ChannelSpinBox>(parent, name, left, top, 56, 23);
    spin->setRange(0, 255);
    spin->setIncrement(1);
    return spin;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Lumidrop - The Lumidrop"));
    setWindowIcon(QIcon(QStringLiteral(":/lumidrop.ico")));
    setFixedSize(kClientWidth, kClientHeight);
    move(kLayoutPosition);
    createControls();
    bindEvents();
    sniffButton->setFocus(Qt::OtherFocusReason);
    // A failure here is reported before the window is first shown; after OK the window opens
    // with what start-up had set.
    runGuarded([this] { restoreSettings(); });
    valuesAfterStartup_ = storedKeyValues();
}

MainWindow::~MainWindow() = default;

// The layout: every control with its place, size and settings, in the order of creation.
// The object names are the ones the settings keys and the tests know the controls by.
void MainWindow::createControls() {
    redLabel = AutoSizeLabel(this, "Label1", 9, 21, "Red");
    greenLabel = AutoSizeLabel(this, "Label2", 8, 57, "Green");
    blueLabel = AutoSizeLabel(this, "Label3", 9, 98, "Blue");

    siteLink = Place<LinkLabel>(this, "LblSite", 0, 200, 261, 31);
    siteLink->setText(QStringLiteral("Odrenvale's Open Source Software"));
    siteLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont siteFont = siteLink->font();
    siteFont.setBold(true);
    siteLink->setFont(siteFont);
    QPalette sitePalette = siteLink->palette();
    sitePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    siteLink->setPalette(sitePalette);
    siteLink->setCursor(Qt::PointingHandCursor);

    webCodeLabel = AutoSizeLabel(this, "Label6", 136, 139, "Web");
    decimalLabel = AutoSizeLabel(this, "Label5", 9, 139, "Dec");

    for (std::size_t i = 0; i < swatches.size(); ++i) {
        swatches[i] = Place<Swatch>(this, kSwatches[i].name, kSwatches[i].left, 168, 25, 24);
        swatches[i]->setBrushColor(kSwatches[i].color);
    }

    redSlider = PlaceSlider(this, "TrackRed", 107, 11, 138, 37);
    redSpin = PlaceSpin(this, "SpinRed", 49, 15);
    greenSlider = PlaceSlider(this, "TrackGreen", 107, 48, 138, 32);
    greenSpin = PlaceSpin(this, "SpinGreen", 49, 53);
    blueSlider = PlaceSlider(this, "TrackBlue", 107, 87, 138, 37);
    blueSpin = PlaceSpin(this, "SpinBlue", 49, 94);
    sliders = {redSlider, greenSlider, blueSlider};
    spins = {redSpin, greenSpin, blueSpin};

    colourPanel = Place<ColourPanel>(this, "PanelColor", 248, 87, 104, 67);
    colourPanel->setColor(0x000000);

    chooseButton = Place<QPushButton>(this, "BtnChooseColor", 248, 51, 104, 27);
    chooseButton->setText(QStringLiteral("Pick Color"));

    webCodeField = Place<CodeField>(this, "TxtWeb", 172, 133, 73, 23);
    webCodeField->setMaxLength(7);
    webCodeField->setText(QStringLiteral("#000000"));

    decimalField = Place<CodeField>(this, "TxtDec", 49, 133, 80, 23);
    decimalField->setMaxLength(8);
    decimalField->setText(QStringLiteral("0"));

    sniffButton = Place<QPushButton>(this, "BtnPick", 248, 8, 104, 35);
    sniffButton->setText(QStringLiteral("Sniff"));
    sniffButton->setIcon(QIcon(QPixmap::fromImage(loadSniffGlyph())));
    sniffButton->setIconSize(QSize(16, 16));

    badge = Place<QLabel>(this, "Image1", 261, 200, 88, 31);
    badge->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap badgeImage(QStringLiteral(":/badge.png"));
    if (!badgeImage.isNull())
        badge->setPixmap(
            badgeImage.scaled(badge->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    badge->setAlignment(Qt::AlignCenter);

    // What a screen reader says for each control that takes input or shows a value; the
    // swatches and the panel describe themselves with their colour's web code.
    const std::pair<QWidget*, const char*> accessible[] = {
        {redSlider, "Red"},
        {redSpin, "Red"},
        {greenSlider, "Green"},
        {greenSpin, "Green"},
        {blueSlider, "Blue"},
        {blueSpin, "Blue"},
        {decimalField, "Decimal code"},
        {webCodeField, "Web code"},
        {colourPanel, "Current colour"},
        {sniffButton, "Sniff"},
        {chooseButton, "Pick Color"},
        {siteLink, "Odrenvale's Open Source Software"},
        {badge, "Lumidrop badge"},
    };
    for (const auto& [control, name] : accessible)
        control->setAccessibleName(QString::fromLatin1(name));
    for (QWidget* slider : sliders)
        slider->setAccessibleDescription(slider->accessibleName() + " channel slider, 0 to 255");
    for (QWidget* spin : spins)
        spin->setAccessibleDescription(spin->accessibleName() + " channel value, 0 to 255");
    decimalField->setAccessibleDescription(
        QStringLiteral("The current colour as a decimal number; Enter applies it"));
    webCodeField->setAccessibleDescription(
        QStringLiteral("The current colour as #RRGGBB; Enter applies it"));
    sniffButton->setAccessibleDescription(
        QStringLiteral("Freezes the screen to take the colour of a pixel"));
    chooseButton->setAccessibleDescription(QStringLiteral("Opens the colour chooser"));
    siteLink->setAccessibleDescription(QStringLiteral("Opens the project's web page"));
    for (std::size_t i = 0; i < swatches.size(); ++i)
        swatches[i]->setAccessibleName(QStringLiteral("Swatch %1").arg(i + 1));

    // Only these take the focus, in this order; the panel is skipped.
    colourPanel->setFocusPolicy(Qt::NoFocus);
    QWidget* const tabOrder[] = {redSlider, redSpin,      greenSlider,  greenSpin,    blueSlider,
                                 blueSpin,  chooseButton, webCodeField, decimalField, sniffButton};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    chooser = new ColourChooser(this);
    chooser->setObjectName(QStringLiteral("ColorDialog1"));
    chooser->Title = QStringLiteral("Choose a color");
    chooser->Color = 0x000000;
    chooser->CustomColors = {
        QStringLiteral("ColorA=000000"), QStringLiteral("ColorB=000080"),
        QStringLiteral("ColorC=008000"), QStringLiteral("ColorD=008080"),
        QStringLiteral("ColorE=800000"), QStringLiteral("ColorF=800080"),
        QStringLiteral("ColorG=808000"), QStringLiteral("ColorH=808080"),
        QStringLiteral("ColorI=C0C0C0"), QStringLiteral("ColorJ=0000FF"),
        QStringLiteral("ColorK=00FF00"), QStringLiteral("ColorL=00FFFF"),
        QStringLiteral("ColorM=FF0000"), QStringLiteral("ColorN=FF00FF"),
        QStringLiteral("ColorO=FFFF00"), QStringLiteral("ColorP=FFFFFF"),
        QStringLiteral("ColorQ=C0DCC0"), QStringLiteral("ColorR=F0CAA6"),
        QStringLiteral("ColorS=F0FBFF"), QStringLiteral("ColorT=A4A0A0"),
    };

    // A build setting, never read from the settings file.
    siteUrl_ = QString::fromUtf8(LUMIDROP_SITE_URL);
}

// Every event binding of the window, each through the exception boundary.
void MainWindow::bindEvents() {
    for (std::size_t c = 0; c < spins.size(); ++c) {
        connect(spins[c], &ChannelSpinBox::valueEdited, this,
                guarded([this, c] { spinEdited(c); }));
        connect(sliders[c], &ChannelSlider::positionChanged, this,
                guarded([this, c] { sliderMoved(c); }));
    }
    connect(decimalField, &CodeField::applyRequested, this,
            guarded(this, &MainWindow::applyDecimalCode));
    connect(webCodeField, &CodeField::applyRequested, this,
            guarded(this, &MainWindow::applyWebCode));
    connect(chooseButton, &QPushButton::clicked, this, guarded(this, &MainWindow::chooseColour));
    connect(siteLink, &LinkLabel::clicked, this, guarded(this, &MainWindow::openSite));
    connect(sniffButton, &QPushButton::clicked, this, guarded(this, &MainWindow::sniff));

    // Drag and drop. The swatches and the panel start their own drags; the controls given the
    // rule take drops, every other one (the spin boxes, the link, the badge) refuses them.
    const DragEvents::Rule takesEveryDrag = guarded(&TakesEveryDrag);
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        Swatch* swatch = swatches[i];
        connect(swatch, &Swatch::pressed, this, guarded([this, i] { selectSwatch(i); }));
        DragEvents::of(swatch)->setRule(takesEveryDrag);
        connect(DragEvents::of(swatch), &DragEvents::dropped, this,
                guarded([this, i](QWidget* source) { dropOnSwatch(i, source); }));
        // A screen reader's actions: what a press, this swatch dropped on the panel and the
        // panel dropped on it do.
        connect(swatch, &Swatch::selectRequested, this, guarded([this, i] { selectSwatch(i); }));
        connect(swatch, &Swatch::useColourRequested, this,
                guarded([this, swatch] { dropOnPanel(swatch); }));
        connect(swatch, &Swatch::storeColourRequested, this,
                guarded([this, i] { dropOnSwatch(i, colourPanel); }));
    }
    DragEvents::of(colourPanel)->setRule(takesEveryDrag);
    connect(DragEvents::of(colourPanel), &DragEvents::dropped, this,
            guarded(this, &MainWindow::dropOnPanel));
    QWidget* const dropOnly[] = {this,         redLabel,     greenLabel,  blueLabel,  decimalLabel,
                                 webCodeLabel, redSlider,    greenSlider, blueSlider, chooseButton,
                                 sniffButton,  webCodeField, decimalField};
    for (QWidget* control : dropOnly)
        DragEvents::of(control)->setRule(takesEveryDrag);
    new DropRouter(this);
}

// The native window exists and is not mapped yet: the window manager reads the hints at the map.
void MainWindow::showEvent(QShowEvent* event) {
    runGuarded([this] { forbidResize(this); });
    QWidget::showEvent(event);
}

// Some window managers (icewm) carry out another client's resize request on a window of fixed
// size all the same: ask for the fixed size back once Qt has taken the new one.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != QSize(kClientWidth, kClientHeight))
        QMetaObject::invokeMethod(this, guarded([this] { resize(kClientWidth, kClientHeight); }),
                                  Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stays refused unless the settings are saved: a failure there keeps the window open.
    event->ignore();
    if (runGuarded([this] { saveSettings(); }))
        event->accept();
}

// ---- Settings ---------------------------------------------------------------------------

// The stored values go into the window, then the store marks itself restored; a failure ends
// start-up where it happened.
void MainWindow::restoreSettings() {
    settings.restore();

    // Where the window cannot be placed, its position is neither loaded nor ever changed, so
    // the close keeps what the file holds: a session under X11 finds its place again.
    if (!onWayland()) {
        const std::int32_t left = settings.readInteger("WinPosX", kDefaultPosition);
        const std::int32_t top = settings.readInteger("WinPosY", kDefaultPosition);
        placeWindow(left, top);
        loadedKeys_.insert({"WinPosX", "WinPosY"});
    }

    webCodeField->setText(fromUtf8(settings.readString("Color", kDefaultColor)));
    loadedKeys_.insert("Color");

    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const std::string key = kSwatches[i].name;
        swatches[i]->setBrushColor(webCodeToColour(settings.readString(key, kSwatches[i].stored)));
        swatches[i]->setHint(fromUtf8(settings.readString(key, kSwatches[i].stored)));
        loadedKeys_.insert(key);
    }

    const std::string web = toUtf8(webCodeField->text());
    if (isHex(web)) {
        colourPanel->setColor(webCodeToColour(web));
        refreshFromPanel();
        decimalField->setText(fromUtf8(colourToDecimal(colourPanel->color())));
    }
    settings.restore();
}

void MainWindow::saveSettings() {
    KeyValues values = storedKeyValues();
    // A key start-up could not load keeps what the file holds for it (or its default), unless
    // the user changed it since. A damaged file leaves the window's value; one that cannot be
    // read at all fails the close, as replacing it would lose what it holds unseen.
    bool fileParses = true;
    for (std::size_t i = 0; i < values.size() && fileParses; ++i) {
        auto& [key, value] = values[i];
        if (loadedKeys_.count(key) != 0 || value != valuesAfterStartup_[i].second)
            continue;
        try {
            value = settings.readString(key, DefaultOf(key));
        } catch (const SettingsOpenError&) {
            throw;
        } catch (const SettingsError&) {
            fileParses = false;
        }
    }
    settings.rewrite(values);
    settings.save();
}

MainWindow::KeyValues MainWindow::storedKeyValues() const {
    KeyValues values;
    // Under Wayland x() and y() are whatever Qt last assumed, not where the window is.
    const bool placed = !onWayland();
    values.emplace_back("WinPosX", placed ? intToStr(x()) : DefaultOf("WinPosX"));
    values.emplace_back("WinPosY", placed ? intToStr(y()) : DefaultOf("WinPosY"));
    values.emplace_back("Color", toUtf8(webCodeField->text()));
    for (std::size_t i = 0; i < swatches.size(); ++i)
        values.emplace_back(kSwatches[i].name, toUtf8(swatches[i]->hint()));
    return values;
}

// A stored position is used as it is while any part of the window would be on a screen; one
// wholly off every screen (a monitor since unplugged) moves onto the primary screen.
void MainWindow::placeWindow(int left, int top) {
    const QRect wanted(QPoint(left, top), frameGeometry().size());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(wanted)) {
            move(left, top);
            return;
        }
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QRect placed = wanted;
        placed.moveCenter(primary->availableGeometry().center());
        move(placed.topLeft());
        return;
    }
    move(left, top);
}

// ---- Current colour editor -------------------------------------------------------------

void MainWindow::colourFromSpins() {
    colourPanel->setColor(rgbToColour(redSpin->value(), greenSpin->value(), blueSpin->value()));
    decimalField->setText(fromUtf8(colourToDecimal(colourPanel->color())));
    webCodeField->setText(fromUtf8(colourToWebCode(colourPanel->color())));
}

void MainWindow::spinEdited(std::size_t channel) {
    sliders[channel]->setPosition(spins[channel]->value());
    colourFromSpins();
}

void MainWindow::sliderMoved(std::size_t channel) {
    spins[channel]->setValue(sliders[channel]->position());
    colourFromSpins();
}

// The spin boxes first, then the sliders: each slider that moves runs its own handler, which
// rebuilds the panel's colour from the spin boxes.
void MainWindow::refreshFromPanel() {
    const Colour colour = colourPanel->color();
    redSpin->setValue(red(colour));
    greenSpin->setValue(green(colour));
    blueSpin->setValue(blue(colour));
    for (std::size_t c = 0; c < sliders.size(); ++c)
        sliders[c]->setPosition(spins[c]->value());
}

void MainWindow::applyDecimalCode() {
    const QString text = decimalField->text();
    const std::string digits = toUtf8(text);
    if (!isInteger(digits) || strToInt(digits) >= 16777216 || text == lastDecimalText_)
        return;
    lastDecimalText_ = text;
    colourPanel->setColor(decimalToColour(digits));
    refreshFromPanel();
    webCodeField->setText(fromUtf8(colourToWebCode(colourPanel->color())));
}

void MainWindow::applyWebCode() {
    const std::string code = toUtf8(webCodeField->text());
    if (!isHex(code))
        return;
    colourPanel->setColor(webCodeToColour(code));
    refreshFromPanel();
    decimalField->setText(fromUtf8(colourToDecimal(colourPanel->color())));
}

void MainWindow::takeColour(Colour colour) {
    colourPanel->setColor(colour);
    refreshFromPanel();
    decimalField->setText(fromUtf8(colourToDecimal(colourPanel->color())));
    webCodeField->setText(fromUtf8(colourToWebCode(colourPanel->color())));
}

// ---- Swatches ----------------------------------------------------------------------------

void MainWindow::selectSwatch(std::size_t index) {
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        if (i != index)
            swatches[i]->setPenStyle(PenStyle::psClear);
    }
    swatches[index]->setPenStyle(PenStyle::psDot);
}

// The panel dropped on a swatch stores the current colour there.
void MainWindow::dropOnSwatch(std::size_t index, QWidget* source) {
    if (qobject_cast<ColourPanel*>(source))
        storeColour(index);
}

void MainWindow::storeColour(std::size_t index) {
    swatches[index]->setBrushColor(colourPanel->color());
    // The code of the colour itself, not the web code field's text: the field may hold
    // unapplied typing ("#12"), and the hint is what the settings file keeps as the swatch's
    // colour.
    swatches[index]->setHint(fromUtf8(colourToWebCode(colourPanel->color())));
}

// A swatch dropped on the panel makes its colour the current one.
void MainWindow::dropOnPanel(QWidget* source) {
    if (auto* swatch = qobject_cast<Swatch*>(source))
        takeColour(swatch->brushColor());
}

// ---- Colour chooser and link ----------------------------------------------------------------

void MainWindow::chooseColour() {
    chooser->Color = colourPanel->color();
    if (!chooser->execute(this))
        return;
    const Colour chosen = chooser->Color;
    colourPanel->setColor(chosen);
    const int channels[] = {red(chosen), green(chosen), blue(chosen)};
    // Interleaved: each slider that moves runs its handler, which rebuilds the panel and the
    // codes from spin boxes that hold the new value only for the channels written so far.
    for (std::size_t c = 0; c < spins.size(); ++c) {
        spins[c]->setValue(channels[c]);
        sliders[c]->setPosition(channels[c]);
    }
    decimalField->setText(fromUtf8(colourToDecimal(colourPanel->color())));
    webCodeField->setText(fromUtf8(colourToWebCode(colourPanel->color())));
}

// The result is ignored: a page that does not open shows nothing.
void MainWindow::openSite() {
    if (siteUrl_.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(siteUrl_));
}

// ---- Sniffer ------------------------------------------------------------------------------

void MainWindow::setScreenCapture(std::unique_ptr<ScreenCapture> capture) {
    capture_ = std::move(capture);
}

void MainWindow::sniff() {
    if (!capture_)
        capture_ = makeScreenCapture(QGuiApplication::platformName());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The click has left the button drawn pressed until the next paint; the snapshot must show
    // the desktop as the user sees it apart from the cursor.
    drawOnScreenNow(sniffButton);
    // Taken before the pick window exists, so it shows the desktop as it was at the click. A
    // failure here shows no window and changes nothing.
    Snapshot snapshot = capture_->take(*screen);
    // However the sniff ends, and only once the modal wait has returned: pointer events queued
    // behind the pick still read the snapshot, which goes with the window.
    const auto cleanUp = qScopeGuard([this] {
        delete sniffWindow_;
        sniffWindow_ = nullptr;
#ifdef __GLIBC__
        // Without shared memory the snapshot and the window's backing store are heap blocks of
        // a screen's size, which glibc keeps and lets pile up from one sniff to the next.
        malloc_trim(0);
#endif
        // Window managers hand the focus to whatever they like once the pick window is gone;
        // the main window takes it back, and Qt its focused control.
        activateWindow();
    });
    sniffWindow_ = new SniffWindow(this, std::move(snapshot), screen);
    // A fresh cursor each sniff; the last one goes with the last pick window.
    sniffWindow_->setCursor(loadPickerCursor());
    connect(sniffWindow_, &SniffWindow::pointerMoved, this,
            guarded(this, &MainWindow::sniffPointerMoved));
    connect(sniffWindow_, &SniffWindow::released, this, guarded(this, &MainWindow::sniffReleased));
    sniffWindow_->exec();
}

// Off the snapshot (the pointer dragged onto another screen) there is nothing to show.
void MainWindow::sniffPointerMoved(QPoint pixel) {
    const Snapshot& snapshot = sniffWindow_->pixels();
    if (!snapshot.contains(pixel.x(), pixel.y())) {
        sniffWindow_->hidePreview();
        return;
    }
    sniffWindow_->showPreview(pixel, snapshot.pixel(pixel.x(), pixel.y()));
}

// Any button picks, at the last move's pixel; off the snapshot nothing is picked and the sniff
// goes on.
void MainWindow::sniffReleased() {
    const Snapshot& snapshot = sniffWindow_->pixels();
    const QPoint pixel = sniffWindow_->pointedPixel();
    if (!snapshot.contains(pixel.x(), pixel.y()))
        return;
    takeColour(snapshot.pixel(pixel.x(), pixel.y()));
    sniffWindow_->close();
}

} // namespace lumidrop
