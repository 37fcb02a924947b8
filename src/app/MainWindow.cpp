#include "MainWindow.hpp"

#include "AppIcon.hpp"
#include "CaptureError.hpp"
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourChooser.hpp"
#include "ColourCodes.hpp"
#include "ColourEditor.hpp"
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
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>

#include <algorithm>
#include <variant>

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

std::string defaultOf(const std::string& key) {
    if (key == "WinPosX" || key == "WinPosY")
        return intToStr(kDefaultPosition);
    for (const auto& swatch : kSwatches) {
        if (key == swatch.name)
            return swatch.stored;
    }
    return kDefaultColor;
}

template <typename T>
T* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A label that takes its size from its text, at the layout's place.
QLabel* autoSizeLabel(QWidget* parent, const char* name, int left, int top,
                      const QString& caption) {
    auto* label = place<QLabel>(parent, name, left, top, 0, 0);
    label->setText(caption);
    label->adjustSize();
    return label;
}

ChannelSlider* placeSlider(QWidget* parent, const char* name, int left, int top, int width,
                           int height) {
    auto* slider = place<ChannelSlider>(parent, name, left, top, width, height);
    slider->setRange(0, 255);
    return slider;
}

// The one drag-over rule: a drag that started on any control of the window may end on any
// control that takes drops; what the drop does depends on where it started.
bool takesEveryDrag(QWidget*) {
    return true;
}

ChannelSpinBox* placeSpin(QWidget* parent, const char* name, int left, int top) {
    auto* spin = place<ChannelSpinBox>(parent, name, left, top, 56, 23);
    spin->setRange(0, 255);
    spin->setIncrement(1);
    return spin;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMain"));
    //: The main window's title: the program's name, a dash and its byline. "Lumidrop" is a name
    //: and stays as it is.
    setWindowTitle(tr("Lumidrop - The Lumidrop"));
    setWindowIcon(appIcon());
    setFixedSize(kClientWidth, kClientHeight);
    move(kLayoutPosition);
    createControls();
    bindEvents();
    sniffButton->setFocus(Qt::OtherFocusReason);
    // A failure here is reported before the window is first shown; after OK the window opens
    // with what start-up had set.
    runGuarded([this] { restoreSettings(); });
    valuesAfterStartup = storedKeyValues();
}

MainWindow::~MainWindow() = default;

// The layout: every control with its place, size and settings, in the order of creation.
// The object names are the ones the settings keys and the tests know the controls by.
void MainWindow::createControls() {
    //: Caption of the red channel's slider and spin box (0 to 255); also their accessible name.
    redLabel = autoSizeLabel(this, "Label1", 9, 21, tr("Red"));
    //: Caption of the green channel's slider and spin box (0 to 255); also their accessible name.
    greenLabel = autoSizeLabel(this, "Label2", 8, 57, tr("Green"));
    //: Caption of the blue channel's slider and spin box (0 to 255); also their accessible name.
    blueLabel = autoSizeLabel(this, "Label3", 9, 98, tr("Blue"));

    siteLink = place<LinkLabel>(this, "LblSite", 0, 200, 261, 31);
    //: The link at the bottom of the window; a click opens the project's web page. Odrenvale
    //: is the publisher's name.
    siteLink->setText(tr("Odrenvale's Open Source Software"));
    siteLink->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A caption longer than the English one takes a second line; the English one fits on one.
    siteLink->setWordWrap(true);
    QFont siteFont = siteLink->font();
    siteFont.setBold(true);
    siteLink->setFont(siteFont);
    QPalette sitePalette = siteLink->palette();
    sitePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    siteLink->setPalette(sitePalette);
    siteLink->setCursor(Qt::PointingHandCursor);

    //: Caption of the field with the web colour code (#RRGGBB, as in HTML and CSS): short, a
    //: word or an abbreviation that fits beside the field.
    webCodeLabel = autoSizeLabel(this, "Label6", 136, 139, tr("Web"));
    //: Caption of the field with the colour's decimal code (one number, 0 to 16777215): an
    //: abbreviation of "decimal", as short as the English.
    decimalLabel = autoSizeLabel(this, "Label5", 9, 139, tr("Dec"));

    for (std::size_t i = 0; i < swatches.size(); ++i) {
        swatches[i] = place<Swatch>(this, kSwatches[i].name, kSwatches[i].left, 168, 25, 24);
        swatches[i]->setBrushColor(kSwatches[i].color);
    }

    redSlider = placeSlider(this, "TrackRed", 107, 11, 138, 37);
    redSpin = placeSpin(this, "SpinRed", 49, 15);
    greenSlider = placeSlider(this, "TrackGreen", 107, 48, 138, 32);
    greenSpin = placeSpin(this, "SpinGreen", 49, 53);
    blueSlider = placeSlider(this, "TrackBlue", 107, 87, 138, 37);
    blueSpin = placeSpin(this, "SpinBlue", 49, 94);
    sliders = {redSlider, greenSlider, blueSlider};
    spins = {redSpin, greenSpin, blueSpin};

    colourPanel = place<ColourPanel>(this, "PanelColor", 248, 87, 104, 67);
    colourPanel->setColor(0x000000);

    chooseButton = place<QPushButton>(this, "BtnChooseColor", 248, 51, 104, 27);
    //: Button that opens the colour chooser dialog to choose the current colour.
    chooseButton->setText(tr("Pick Color"));

    webCodeField = place<CodeField>(this, "TxtWeb", 172, 133, 73, 23);
    webCodeField->setTypingLimit(7);
    webCodeField->showText(QStringLiteral("#000000"));

    decimalField = place<CodeField>(this, "TxtDec", 49, 133, 80, 23);
    decimalField->setTypingLimit(8);
    decimalField->showText(QStringLiteral("0"));

    sniffButton = place<QPushButton>(this, "BtnPick", 248, 8, 104, 35);
    //: Button that freezes the screen and picks the colour of the pixel clicked (an
    //: eyedropper). A short verb: it shares its button with an icon.
    sniffButton->setText(tr("Sniff"));
    sniffButton->setIcon(QIcon(QPixmap::fromImage(loadSniffGlyph())));
    sniffButton->setIconSize(QSize(16, 16));

    badge = place<QLabel>(this, "Image1", 261, 200, 88, 31);
    badge->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap badgeImage(QStringLiteral(":/badge.png"));
    if (!badgeImage.isNull())
        badge->setPixmap(
            badgeImage.scaled(badge->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    badge->setAlignment(Qt::AlignCenter);

    makeRoomForCaptions();
    if (layoutDirection() == Qt::RightToLeft)
        mirrorControls();

    // What a screen reader says for each control that takes input or shows a value; the
    // swatches and the panel describe themselves with their colour's web code.
    const std::pair<QWidget*, QString> accessible[] = {
        {redSlider, redLabel->text()},
        {redSpin, redLabel->text()},
        {greenSlider, greenLabel->text()},
        {greenSpin, greenLabel->text()},
        {blueSlider, blueLabel->text()},
        {blueSpin, blueLabel->text()},
        //: What a screen reader calls the field with the colour's decimal code.
        {decimalField, tr("Decimal code")},
        //: What a screen reader calls the field with the web colour code (#RRGGBB).
        {webCodeField, tr("Web code")},
        //: What a screen reader calls the panel that shows the current colour.
        {colourPanel, tr("Current colour")},
        {sniffButton, sniffButton->text()},
        {chooseButton, chooseButton->text()},
        {siteLink, siteLink->text()},
        //: What a screen reader calls the program's badge picture beside the link.
        {badge, tr("Lumidrop badge")},
    };
    for (const auto& [control, name] : accessible)
        control->setAccessibleName(name);
    // A screen reader says the name and the role first; the description adds only the range.
    //: A screen reader's description of a colour channel's slider and spin box, said after
    //: their name and role ("Red slider 0"): the range of the channel's values.
    const QString channelRange = tr("From 0 to 255");
    for (QWidget* slider : sliders)
        slider->setAccessibleDescription(channelRange);
    for (QWidget* spin : spins)
        spin->setAccessibleDescription(channelRange);
    decimalField->setAccessibleDescription(
        tr("The current colour as a decimal number; Enter applies it"));
    //: #RRGGBB is the code's form and stays as it is.
    webCodeField->setAccessibleDescription(tr("The current colour as #RRGGBB; Enter applies it"));
    sniffButton->setAccessibleDescription(tr("Freezes the screen to take the colour of a pixel"));
    chooseButton->setAccessibleDescription(tr("Opens the colour chooser"));
    siteLink->setAccessibleDescription(tr("Opens the project's web page"));
    for (std::size_t i = 0; i < swatches.size(); ++i)
        //: What a screen reader calls one of the ten colour swatches; %1 is its number, 1 to 10.
        swatches[i]->setAccessibleName(tr("Swatch %1").arg(i + 1));

    // Only these take the focus, in this order; the panel is skipped. The swatches and the
    // link take it from Tab alone, so a click on them leaves it where it was.
    colourPanel->setFocusPolicy(Qt::NoFocus);
    std::vector<QWidget*> tabOrder = {redSlider,    redSpin,      greenSlider,
                                      greenSpin,    blueSlider,   blueSpin,
                                      chooseButton, webCodeField, decimalField};
    tabOrder.insert(tabOrder.end(), swatches.begin(), swatches.end());
    tabOrder.push_back(siteLink);
    tabOrder.push_back(sniffButton);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    chooser = new ColourChooser(this);
    chooser->setObjectName(QStringLiteral("ColorDialog1"));
    //: Title of the colour chooser dialog.
    chooser->Title = tr("Choose a color");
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
    siteAddress = QString::fromUtf8(LUMIDROP_SITE_URL);
}

// Captions wider than the English ones (another language, a larger font) push the controls
// beside them towards the window's middle; the sliders and the decimal field give up the width,
// so the window keeps its size. With the English captions nothing moves.
void MainWindow::makeRoomForCaptions() {
    constexpr int kGap = 3;
    constexpr int kNarrowestSlider = 96;
    const auto endOf = [](const QWidget* w) { return w->x() + w->width(); };

    int captionsEnd = 0;
    for (const QLabel* label : {redLabel, greenLabel, blueLabel})
        captionsEnd = std::max(captionsEnd, endOf(label) + kGap);
    const int channelShift =
        std::clamp(captionsEnd - redSpin->x(), 0, redSlider->width() - kNarrowestSlider);
    for (std::size_t i = 0; i < spins.size(); ++i) {
        spins[i]->move(spins[i]->x() + channelShift, spins[i]->y());
        const QRect slider = sliders[i]->geometry();
        sliders[i]->setGeometry(slider.adjusted(channelShift, 0, 0, 0));
    }

    // The code fields keep room for their longest codes.
    const auto narrowest = [](const CodeField* field, const char* longest) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? 1 : 0;
        const QMargins margins = field->textMargins();
        const QSize text(field->fontMetrics().horizontalAdvance(QString::fromLatin1(longest)) +
                             margins.left() + margins.right() + 4,
                         field->height());
        return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width();
    };
    const int decimalShift =
        std::clamp(endOf(decimalLabel) + kGap - decimalField->x(), 0,
                   std::max(0, decimalField->width() - narrowest(decimalField, "16777215")));
    decimalField->setGeometry(decimalField->geometry().adjusted(decimalShift, 0, 0, 0));
    const int webShift =
        std::clamp(endOf(webCodeLabel) + kGap - webCodeField->x(), 0,
                   std::max(0, webCodeField->width() - narrowest(webCodeField, "#FFFFFF")));
    webCodeField->setGeometry(webCodeField->geometry().adjusted(webShift, 0, 0, 0));
}

// Right to left, every control takes its mirrored place, as Qt's layouts would put it; the
// controls themselves mirror what they draw (sliders grow from the right, text is
// right-aligned).
void MainWindow::mirrorControls() {
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow())
            control->setGeometry(QStyle::visualRect(
                Qt::RightToLeft, QRect(0, 0, kClientWidth, kClientHeight), control->geometry()));
    }
}

// Every event binding of the window, each through the exception boundary.
void MainWindow::bindEvents() {
    // The current colour: each user action asks the editor for the writes it makes.
    for (const Channel channel : {Channel::Red, Channel::Green, Channel::Blue}) {
        const auto c = static_cast<std::size_t>(channel);
        connect(spins[c], &ChannelSpinBox::valueEdited, this, guarded([this, channel](int value) {
                    apply(editor.channelTyped(channel, value));
                }));
        connect(sliders[c], &ChannelSlider::positionChanged, this,
                guarded([this, channel](int position) {
                    apply(editor.channelSlid(channel, position));
                }));
    }
    connect(decimalField, &CodeField::applyRequested, this,
            guarded([this] { apply(editor.decimalEntered(toUtf8(decimalField->text()))); }));
    connect(webCodeField, &CodeField::applyRequested, this,
            guarded([this] { apply(editor.webCodeEntered(toUtf8(webCodeField->text()))); }));
    connect(chooseButton, &QPushButton::clicked, this, guarded(this, &MainWindow::chooseColour));
    connect(siteLink, &LinkLabel::clicked, this, guarded(this, &MainWindow::openSite));
    connect(sniffButton, &QPushButton::clicked, this, guarded(this, &MainWindow::sniff));

    // Drag and drop. The swatches and the panel start their own drags; the controls given the
    // rule take drops, every other one (the spin boxes, the link, the badge) refuses them.
    const DragEvents::Rule rule = guarded(&takesEveryDrag);
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        Swatch* swatch = swatches[i];
        connect(swatch, &Swatch::pressed, this, guarded([this, i] { selectSwatch(i); }));
        DragEvents::of(swatch)->setRule(rule);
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
    DragEvents::of(colourPanel)->setRule(rule);
    connect(DragEvents::of(colourPanel), &DragEvents::dropped, this,
            guarded(this, &MainWindow::dropOnPanel));
    QWidget* const dropOnly[] = {this,         redLabel,     greenLabel,  blueLabel,  decimalLabel,
                                 webCodeLabel, redSlider,    greenSlider, blueSlider, chooseButton,
                                 sniffButton,  webCodeField, decimalField};
    for (QWidget* control : dropOnly)
        DragEvents::of(control)->setRule(rule);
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
        loadedKeys.insert({"WinPosX", "WinPosY"});
    }

    const std::string colour = settings.readString("Color", kDefaultColor);
    loadedKeys.insert("Color");

    try {
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const std::string key = kSwatches[i].name;
            swatches[i]->setBrushColor(
                webCodeToColour(settings.readString(key, kSwatches[i].stored)));
            swatches[i]->setHint(fromUtf8(settings.readString(key, kSwatches[i].stored)));
            loadedKeys.insert(key);
        }
    } catch (...) {
        // Start-up ends before the colour is applied; the field shows the stored text all the
        // same, and the close writes it back.
        webCodeField->showText(fromUtf8(colour));
        throw;
    }
    apply(editor.started(colour));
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
        if (loadedKeys.count(key) != 0 || value != valuesAfterStartup[i].second)
            continue;
        try {
            value = settings.readString(key, defaultOf(key));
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
    values.emplace_back("WinPosX", placed ? intToStr(x()) : defaultOf("WinPosX"));
    values.emplace_back("WinPosY", placed ? intToStr(y()) : defaultOf("WinPosY"));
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

// The controls show each write in the editor's order. A moved slider would notify, and a
// notification would be taken for the user's: the writes that notification stands for are in
// the list already.
void MainWindow::apply(const ColourEditor::Writes& writes) {
    for (const EditorWrite& write : writes) {
        if (const auto* panel = std::get_if<PanelColourWrite>(&write)) {
            colourPanel->setColor(panel->colour);
        } else if (const auto* spin = std::get_if<SpinValueWrite>(&write)) {
            ChannelSpinBox* control = spins[static_cast<std::size_t>(spin->channel)];
            const QSignalBlocker quiet(control);
            control->setValue(spin->value);
        } else if (const auto* slider = std::get_if<SliderPositionWrite>(&write)) {
            ChannelSlider* control = sliders[static_cast<std::size_t>(slider->channel)];
            const QSignalBlocker quiet(control);
            control->setPosition(slider->position);
        } else if (const auto* decimal = std::get_if<DecimalTextWrite>(&write)) {
            decimalField->showText(fromUtf8(decimal->text));
        } else if (const auto* web = std::get_if<WebTextWrite>(&write)) {
            webCodeField->showText(fromUtf8(web->text));
        }
    }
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
    swatches[index]->setBrushColor(editor.colour());
    // The code of the colour itself, not the web code field's text: the field may hold
    // unapplied typing ("#12"), and the hint is what the settings file keeps as the swatch's
    // colour.
    swatches[index]->setHint(fromUtf8(colourToWebCode(editor.colour())));
}

// A swatch dropped on the panel makes its colour the current one.
void MainWindow::dropOnPanel(QWidget* source) {
    if (auto* swatch = qobject_cast<Swatch*>(source))
        apply(editor.colourTaken(swatch->brushColor()));
}

// ---- Colour chooser and link ----------------------------------------------------------------

void MainWindow::chooseColour() {
    chooser->Color = editor.colour();
    if (chooser->execute(this))
        apply(editor.chooserConfirmed(chooser->Color));
}

// The result is ignored: a page that does not open shows nothing.
void MainWindow::openSite() {
    if (siteAddress.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(siteAddress));
}

// ---- Sniffer ------------------------------------------------------------------------------

void MainWindow::setScreenCapture(std::unique_ptr<ScreenCapture> replacement) {
    capture = std::move(replacement);
}

void MainWindow::sniff() {
    if (!capture)
        capture = makeScreenCapture(QGuiApplication::platformName());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The click has left the button drawn pressed until the next paint; the snapshot must show
    // the desktop as the user sees it apart from the cursor.
    bool onScreen = drawOnScreenNow(sniffButton);
    // Taken before the pick window exists, so it shows the desktop as it was at the click. A
    // failure here shows no window and changes nothing.
    Snapshot snapshot = capture->take(*screen);
    // The screen can show the button as it drew itself, and then one more frame of it pressed
    // (marco does): such a snapshot is taken again.
    for (int again = 0;
         onScreen && again < 3 && !showsAsDrawn(snapshot.image(), screen, sniffButton); ++again) {
        onScreen = drawOnScreenNow(sniffButton);
        snapshot = capture->take(*screen);
    }
    // However the sniff ends, and only once the modal wait has returned: pointer events queued
    // behind the pick still read the snapshot, which goes with the window.
    const auto cleanUp = qScopeGuard([this] {
        delete sniffWindow;
        sniffWindow = nullptr;
#ifdef __GLIBC__
        // Without shared memory the snapshot and the window's backing store are heap blocks of
        // a screen's size, which glibc keeps and lets pile up from one sniff to the next.
        malloc_trim(0);
#endif
        // Window managers hand the focus to whatever they like once the pick window is gone;
        // the main window takes it back, and Qt its focused control.
        activateWindow();
    });
    const auto showPickWindow = [&](Snapshot pixels, SniffWindow::FirstFrame firstFrame) {
        sniffWindow = new SniffWindow(this, std::move(pixels), screen, firstFrame);
        // A fresh cursor each sniff; the last one goes with the last pick window.
        sniffWindow->setCursor(loadPickerCursor());
        connect(sniffWindow, &SniffWindow::pointerMoved, this,
                guarded(this, &MainWindow::sniffPointerMoved));
        connect(sniffWindow, &SniffWindow::released, this,
                guarded(this, &MainWindow::sniffReleased));
        sniffWindow->exec();
    };
    showPickWindow(std::move(snapshot), SniffWindow::FirstFrame::OnePixel);
    // A compositor that left the one-pixel window at its size has placed it for that size: a
    // new window, of the screen's size from its first frame, is placed for the whole screen.
    if (sniffWindow->coverage() == OutputCoverage::Verdict::SizeLeftToClient) {
        Snapshot pixels = sniffWindow->pixels();
        delete sniffWindow;
        sniffWindow = nullptr;
        showPickWindow(std::move(pixels), SniffWindow::FirstFrame::WholeScreen);
    }
    // Anywhere else than over the screen the snapshot is out of place and cannot be picked from.
    if (sniffWindow->coverage() != OutputCoverage::Verdict::Covers)
        throw CaptureError("Failed to get raw image from device");
}

// Off the snapshot (the pointer dragged onto another screen) there is nothing to show.
void MainWindow::sniffPointerMoved(QPoint pixel) {
    const Snapshot& snapshot = sniffWindow->pixels();
    if (!snapshot.contains(pixel.x(), pixel.y())) {
        sniffWindow->hidePreview();
        return;
    }
    sniffWindow->showPreview(pixel, snapshot.pixel(pixel.x(), pixel.y()));
}

// Any button picks, at the last move's pixel; off the snapshot nothing is picked and the sniff
// goes on.
void MainWindow::sniffReleased() {
    const Snapshot& snapshot = sniffWindow->pixels();
    const QPoint pixel = sniffWindow->pointedPixel();
    if (!snapshot.contains(pixel.x(), pixel.y()))
        return;
    apply(editor.colourTaken(snapshot.pixel(pixel.x(), pixel.y())));
    sniffWindow->close();
}

} // namespace lumidrop
