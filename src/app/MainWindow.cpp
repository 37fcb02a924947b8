#include "MainWindow.hpp"

#include "ColourCodes.hpp"
#include "TextPrimitives.hpp"
#include "SettingsError.hpp"
#include "SettingsOpenError.hpp"
#include "DropRouter.hpp"
#include "FailureReport.hpp"
#include "PickGeometry.hpp"
#include "PickerCursor.hpp"
#include "Platform.hpp"
#include "QtText.hpp"
#include "ScreenCaptureFactory.hpp"
#include "ColourChooser.hpp"
#include "CodeField.hpp"
#include "LinkLabel.hpp"
#include "ColourPanel.hpp"
#include "SniffWindow.hpp"
#include "Swatch.hpp"
#include "ChannelSpinBox.hpp"
#include "ChannelSlider.hpp"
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

MainWindow* FrmMain = nullptr;

namespace {

constexpr int kClientWidth = 356;
constexpr int kClientHeight = 231;
constexpr QPoint kLayoutPosition{892, 625};

struct SwatchLayout {
    const char* name; // also the settings key
    int left;
    Colour color;          // in the layout, until start-up replaces it
    const char* stored;    // default of the settings key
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

template <typename T> T* Place(QWidget* parent, const char* name, int left, int top, int width,
                               int height) {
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
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Lumidrop - The Lumidrop"));
    setWindowIcon(QIcon(QStringLiteral(":/lumidrop.ico")));
    setFixedSize(kClientWidth, kClientHeight);
    move(kLayoutPosition);
    CreateControls();
    BindEvents();
    BtnPick->setFocus(Qt::OtherFocusReason);
    // A failure here is reported before the window is first shown; after OK the window opens
    // with what start-up had set, and the creation notification does not run.
    try {
        FormCreate(this);
        XMLPropStorage1.restore();
    } catch (...) {
        FailureReport::report(std::current_exception());
    }
    valuesAfterStartup_ = StoredKeyValues();
}

MainWindow::~MainWindow() {
    if (FrmMain == this)
        FrmMain = nullptr;
}

// The layout: every control with its place, size and settings, in the order of creation.
void MainWindow::CreateControls() {
    Label1 = AutoSizeLabel(this, "Label1", 9, 21, "Red");
    Label2 = AutoSizeLabel(this, "Label2", 8, 57, "Green");
    Label3 = AutoSizeLabel(this, "Label3", 9, 98, "Blue");

    LblSite = Place<LinkLabel>(this, "LblSite", 0, 200, 261, 31);
    LblSite->setText(QStringLiteral("Odrenvale's Open Source Software"));
    LblSite->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont siteFont = LblSite->font();
    siteFont.setBold(true);
    LblSite->setFont(siteFont);
    QPalette sitePalette = LblSite->palette();
    sitePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    LblSite->setPalette(sitePalette);
    LblSite->setCursor(Qt::PointingHandCursor);

    Label6 = AutoSizeLabel(this, "Label6", 136, 139, "Web");
    Label5 = AutoSizeLabel(this, "Label5", 9, 139, "Dec");

    Swatch** swatchMembers[10] = {&Color1, &Color2, &Color3, &Color4, &Color5,
                                  &Color6, &Color7, &Color8, &Color9, &Color10};
    for (int i = 0; i < 10; ++i) {
        Swatch* swatch = Place<Swatch>(this, kSwatches[i].name, kSwatches[i].left, 168, 25, 24);
        swatch->setBrushColor(kSwatches[i].color);
        *swatchMembers[i] = swatch;
        swatches_[static_cast<std::size_t>(i)] = swatch;
    }

    TrackRed = PlaceSlider(this, "TrackRed", 107, 11, 138, 37);
    SpinRed = PlaceSpin(this, "SpinRed", 49, 15);
    TrackGreen = PlaceSlider(this, "TrackGreen", 107, 48, 138, 32);
    SpinGreen = PlaceSpin(this, "SpinGreen", 49, 53);
    TrackBlue = PlaceSlider(this, "TrackBlue", 107, 87, 138, 37);
    SpinBlue = PlaceSpin(this, "SpinBlue", 49, 94);

    PanelColor = Place<ColourPanel>(this, "PanelColor", 248, 87, 104, 67);
    PanelColor->setColor(0x000000);

    BtnChooseColor = Place<QPushButton>(this, "BtnChooseColor", 248, 51, 104, 27);
    BtnChooseColor->setText(QStringLiteral("Pick Color"));

    TxtWeb = Place<CodeField>(this, "TxtWeb", 172, 133, 73, 23);
    TxtWeb->setMaxLength(7);
    TxtWeb->setText(QStringLiteral("#000000"));

    TxtDec = Place<CodeField>(this, "TxtDec", 49, 133, 80, 23);
    TxtDec->setMaxLength(8);
    TxtDec->setText(QStringLiteral("0"));

    BtnPick = Place<QPushButton>(this, "BtnPick", 248, 8, 104, 35);
    BtnPick->setText(QStringLiteral("Sniff"));
    BtnPick->setIcon(QIcon(QPixmap::fromImage(loadSniffGlyph())));
    BtnPick->setIconSize(QSize(16, 16));

    Image1 = Place<QLabel>(this, "Image1", 261, 200, 88, 31);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap badge(QStringLiteral(":/badge.png"));
    if (!badge.isNull())
        Image1->setPixmap(badge.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);

    // What a screen reader says for each control that takes input or shows a value; the
    // swatches and the panel describe themselves with their colour's web code.
    const std::pair<QWidget*, const char*> accessible[] = {
        {TrackRed, "Red"},         {SpinRed, "Red"},         {TrackGreen, "Green"},
        {SpinGreen, "Green"},      {TrackBlue, "Blue"},      {SpinBlue, "Blue"},
        {TxtDec, "Decimal code"},  {TxtWeb, "Web code"},     {PanelColor, "Current colour"},
        {BtnPick, "Sniff"},        {BtnChooseColor, "Pick Color"},
        {LblSite, "Odrenvale's Open Source Software"},
        {Image1, "Lumidrop badge"},
    };
    for (const auto& [control, name] : accessible)
        control->setAccessibleName(QString::fromLatin1(name));
    for (QWidget* slider : std::initializer_list<QWidget*>{TrackRed, TrackGreen, TrackBlue})
        slider->setAccessibleDescription(slider->accessibleName() + " channel slider, 0 to 255");
    for (QWidget* spin : std::initializer_list<QWidget*>{SpinRed, SpinGreen, SpinBlue})
        spin->setAccessibleDescription(spin->accessibleName() + " channel value, 0 to 255");
    TxtDec->setAccessibleDescription(QStringLiteral("The current colour as a decimal number; Enter applies it"));
    TxtWeb->setAccessibleDescription(QStringLiteral("The current colour as #RRGGBB; Enter applies it"));
    BtnPick->setAccessibleDescription(QStringLiteral("Freezes the screen to take the colour of a pixel"));
    BtnChooseColor->setAccessibleDescription(QStringLiteral("Opens the colour chooser"));
    LblSite->setAccessibleDescription(QStringLiteral("Opens the project's web page"));
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        swatches_[i]->setAccessibleName(QStringLiteral("Swatch %1").arg(i + 1));

    // Only these take the focus, in this order; the panel is skipped.
    PanelColor->setFocusPolicy(Qt::NoFocus);
    QWidget* const tabOrder[] = {TrackRed, SpinRed,        TrackGreen, SpinGreen, TrackBlue,
                                 SpinBlue, BtnChooseColor, TxtWeb,     TxtDec,    BtnPick};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    ColorDialog1 = new ColourChooser(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->Title = QStringLiteral("Choose a color");
    ColorDialog1->Color = 0x000000;
    ColorDialog1->CustomColors = {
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
    SiteUrl = QString::fromUtf8(LUMIDROP_SITE_URL);
}

// Every event binding of the window.
void MainWindow::BindEvents() {
    connect(SpinRed, &ChannelSpinBox::OnChange, this, &MainWindow::SpinRedChange);
    connect(SpinGreen, &ChannelSpinBox::OnChange, this, &MainWindow::SpinGreenChange);
    connect(SpinBlue, &ChannelSpinBox::OnChange, this, &MainWindow::SpinBlueChange);
    connect(TrackRed, &ChannelSlider::OnChange, this, &MainWindow::TrackRedChange);
    connect(TrackGreen, &ChannelSlider::OnChange, this, &MainWindow::TrackGreenChange);
    connect(TrackBlue, &ChannelSlider::OnChange, this, &MainWindow::TrackBlueChange);
    connect(TxtDec, &CodeField::OnKeyUp, this, &MainWindow::TxtDecKeyUp);
    connect(TxtWeb, &CodeField::OnKeyUp, this, &MainWindow::TxtWebKeyUp);
    connect(Color1, &Swatch::OnMouseDown, this, &MainWindow::Color1MouseDown);
    connect(Color2, &Swatch::OnMouseDown, this, &MainWindow::Color2MouseDown);
    connect(Color3, &Swatch::OnMouseDown, this, &MainWindow::Color3MouseDown);
    connect(Color4, &Swatch::OnMouseDown, this, &MainWindow::Color4MouseDown);
    connect(Color5, &Swatch::OnMouseDown, this, &MainWindow::Color5MouseDown);
    connect(Color6, &Swatch::OnMouseDown, this, &MainWindow::Color6MouseDown);
    connect(Color7, &Swatch::OnMouseDown, this, &MainWindow::Color7MouseDown);
    connect(Color8, &Swatch::OnMouseDown, this, &MainWindow::Color8MouseDown);
    connect(Color9, &Swatch::OnMouseDown, this, &MainWindow::Color9MouseDown);
    connect(Color10, &Swatch::OnMouseDown, this, &MainWindow::Color10MouseDown);
    connect(BtnChooseColor, &QPushButton::clicked, this, [this] { BtnChooseColorClick(BtnChooseColor); });
    connect(LblSite, &LinkLabel::OnClick, this, &MainWindow::LblSiteClick);
    connect(BtnPick, &QPushButton::clicked, this, [this] { BtnPickClick(BtnPick); });

    // Drag and drop. The swatches and the panel start their own drags; the controls bound
    // here take drops, every other one (the spin boxes, LblSite, Image1) refuses them.
    for (Swatch* swatch : swatches_) {
        connect(DragEvents::of(swatch), &DragEvents::OnDragOver, this, &MainWindow::ColorDragOver);
        connect(DragEvents::of(swatch), &DragEvents::OnDragDrop, this, &MainWindow::ColorDragDrop);
        connect(swatch, &Swatch::OnSelectRequest, this, &MainWindow::ColorSelectRequest);
        connect(swatch, &Swatch::OnUseColourRequest, this, &MainWindow::ColorUseColourRequest);
        connect(swatch, &Swatch::OnStoreColourRequest, this, &MainWindow::ColorStoreColourRequest);
    }
    connect(DragEvents::of(PanelColor), &DragEvents::OnDragOver, this,
            &MainWindow::PanelColorDragOver);
    connect(DragEvents::of(PanelColor), &DragEvents::OnDragDrop, this,
            &MainWindow::PanelColorDragDrop);
    QWidget* const dropOnly[] = {this,    Label1,   Label2,     Label3,    Label5,
                                 Label6,  TrackRed, TrackGreen, TrackBlue, BtnChooseColor,
                                 BtnPick, TxtWeb,   TxtDec};
    for (QWidget* control : dropOnly)
        connect(DragEvents::of(control), &DragEvents::OnDragOver, this, &MainWindow::ColorDragOver);
    new DropRouter(this);
}

// The native window exists and is not mapped yet: the window manager reads the hints at the map.
void MainWindow::showEvent(QShowEvent* event) {
    forbidResize(this);
    QWidget::showEvent(event);
}

// Some window managers (icewm) carry out another client's resize request on a window of fixed
// size all the same: ask for the fixed size back once Qt has taken the new one.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != QSize(kClientWidth, kClientHeight))
        QMetaObject::invokeMethod(
            this, [this] { resize(kClientWidth, kClientHeight); }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stays refused unless the close handler returns: a failure there keeps the window open.
    event->ignore();
    FormClose(this);
    XMLPropStorage1.save();
    event->accept();
}

// ---- Settings ---------------------------------------------------------------------------

void MainWindow::FormCreate(QObject*) {
    XMLPropStorage1.restore();

    // Where the window cannot be placed, its position is neither loaded nor ever changed, so
    // the close keeps what the file holds: a session under X11 finds its place again.
    if (!onWayland()) {
        const std::int32_t left = XMLPropStorage1.readInteger("WinPosX", kDefaultPosition);
        const std::int32_t top = XMLPropStorage1.readInteger("WinPosY", kDefaultPosition);
        FrmMain->PlaceWindow(left, top);
        loadedKeys_.insert({"WinPosX", "WinPosY"});
    }

    TxtWeb->setText(fromUtf8(XMLPropStorage1.readString("Color", kDefaultColor)));
    loadedKeys_.insert("Color");

    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        const std::string key = kSwatches[i].name;
        swatches_[i]->setBrushColor(webCodeToColour(XMLPropStorage1.readString(key, kSwatches[i].stored)));
        swatches_[i]->setHint(fromUtf8(XMLPropStorage1.readString(key, kSwatches[i].stored)));
        loadedKeys_.insert(key);
    }

    const std::string web = toUtf8(TxtWeb->text());
    if (isHex(web)) {
        PanelColor->setColor(webCodeToColour(web));
        RefreshFromPanel();
        TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
    }
}

void MainWindow::FormClose(QObject*) {
    KeyValues values = StoredKeyValues();
    // A key start-up could not load keeps what the file holds for it (or its default), unless
    // the user changed it since. A damaged file leaves the window's value; one that cannot be
    // read at all fails the close, as replacing it would lose what it holds unseen.
    bool fileParses = true;
    for (std::size_t i = 0; i < values.size() && fileParses; ++i) {
        auto& [key, value] = values[i];
        if (loadedKeys_.count(key) != 0 || value != valuesAfterStartup_[i].second)
            continue;
        try {
            value = XMLPropStorage1.readString(key, DefaultOf(key));
        } catch (const SettingsOpenError&) {
            throw;
        } catch (const SettingsError&) {
            fileParses = false;
        }
    }
    XMLPropStorage1.rewrite(values);
}

MainWindow::KeyValues MainWindow::StoredKeyValues() const {
    KeyValues values;
    // Under Wayland x() and y() are whatever Qt last assumed, not where the window is.
    const bool placed = !onWayland();
    values.emplace_back("WinPosX", placed ? intToStr(FrmMain->x()) : DefaultOf("WinPosX"));
    values.emplace_back("WinPosY", placed ? intToStr(FrmMain->y()) : DefaultOf("WinPosY"));
    values.emplace_back("Color", toUtf8(TxtWeb->text()));
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        values.emplace_back(kSwatches[i].name, toUtf8(swatches_[i]->hint()));
    return values;
}

// A stored position is used as it is while any part of the window would be on a screen; one
// wholly off every screen (a monitor since unplugged) moves onto the primary screen.
void MainWindow::PlaceWindow(int left, int top) {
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

void MainWindow::SetColourFromSpins() {
    PanelColor->setColor(rgbToColour(SpinRed->value(), SpinGreen->value(), SpinBlue->value()));
    TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
    TxtWeb->setText(fromUtf8(colourToWebCode(PanelColor->color())));
}

void MainWindow::SpinRedChange(QObject*) {
    TrackRed->setPosition(SpinRed->value());
    SetColourFromSpins();
}

void MainWindow::SpinGreenChange(QObject*) {
    TrackGreen->setPosition(SpinGreen->value());
    SetColourFromSpins();
}

void MainWindow::SpinBlueChange(QObject*) {
    TrackBlue->setPosition(SpinBlue->value());
    SetColourFromSpins();
}

void MainWindow::TrackRedChange(QObject*) {
    SpinRed->setValue(TrackRed->position());
    SetColourFromSpins();
}

void MainWindow::TrackGreenChange(QObject*) {
    SpinGreen->setValue(TrackGreen->position());
    SetColourFromSpins();
}

void MainWindow::TrackBlueChange(QObject*) {
    SpinBlue->setValue(TrackBlue->position());
    SetColourFromSpins();
}

void MainWindow::RefreshFromPanel() {
    CurRed = red(PanelColor->color());
    CurGreen = green(PanelColor->color());
    CurBlue = blue(PanelColor->color());
    SpinRed->setValue(CurRed);
    SpinGreen->setValue(CurGreen);
    SpinBlue->setValue(CurBlue);
    TrackRed->setPosition(SpinRed->value());
    TrackGreen->setPosition(SpinGreen->value());
    TrackBlue->setPosition(SpinBlue->value());
}

void MainWindow::TxtDecKeyUp(QObject*, std::uint16_t& key, Qt::KeyboardModifiers) {
    const QString text = TxtDec->text();
    const std::string digits = toUtf8(text);
    if (key != 13 || !isInteger(digits) || strToInt(digits) >= 16777216 || text == LastDecText)
        return;
    LastDecText = text;
    PanelColor->setColor(decimalToColour(digits));
    RefreshFromPanel();
    TxtWeb->setText(fromUtf8(colourToWebCode(PanelColor->color())));
}

void MainWindow::TxtWebKeyUp(QObject*, std::uint16_t& key, Qt::KeyboardModifiers) {
    const std::string code = toUtf8(TxtWeb->text());
    if (key != 13 || !isHex(code))
        return;
    PanelColor->setColor(webCodeToColour(code));
    RefreshFromPanel();
    TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
}

// ---- Swatches ----------------------------------------------------------------------------

void MainWindow::SelectSwatch(Swatch* selected) {
    for (Swatch* swatch : swatches_) {
        if (swatch != selected)
            swatch->setPenStyle(PenStyle::psClear);
    }
    selected->setPenStyle(PenStyle::psDot);
}

#define LUMIDROP_SWATCH_MOUSE_DOWN(N)                                                          \
    void MainWindow::Color##N##MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int,  \
                                       int) {                                                  \
        SelectSwatch(Color##N);                                                                \
    }
LUMIDROP_SWATCH_MOUSE_DOWN(1)
LUMIDROP_SWATCH_MOUSE_DOWN(2)
LUMIDROP_SWATCH_MOUSE_DOWN(3)
LUMIDROP_SWATCH_MOUSE_DOWN(4)
LUMIDROP_SWATCH_MOUSE_DOWN(5)
LUMIDROP_SWATCH_MOUSE_DOWN(6)
LUMIDROP_SWATCH_MOUSE_DOWN(7)
LUMIDROP_SWATCH_MOUSE_DOWN(8)
LUMIDROP_SWATCH_MOUSE_DOWN(9)
LUMIDROP_SWATCH_MOUSE_DOWN(10)
#undef LUMIDROP_SWATCH_MOUSE_DOWN

void MainWindow::ColorDragOver(QObject*, QObject*, int, int, DragState, bool& accept) {
    accept = true;
}

void MainWindow::PanelColorDragOver(QObject*, QObject*, int, int, DragState, bool& accept) {
    accept = true;
}

// The panel dropped on a swatch stores the current colour there.
void MainWindow::ColorDragDrop(QObject* sender, QObject* source, int, int) {
    auto* swatch = qobject_cast<Swatch*>(sender);
    if (!qobject_cast<ColourPanel*>(source) || !swatch)
        return;
    swatch->setBrushColor(PanelColor->color());
    // The code of the colour itself, not TxtWeb's text: the field may hold unapplied typing
    // ("#12"), and the hint is what the settings file keeps as the swatch's colour.
    swatch->setHint(fromUtf8(colourToWebCode(PanelColor->color())));
}

// A swatch dropped on the panel makes its colour the current one.
void MainWindow::PanelColorDragDrop(QObject*, QObject* source, int, int) {
    auto* swatch = qobject_cast<Swatch*>(source);
    if (!swatch)
        return;
    PanelColor->setColor(swatch->brushColor());
    RefreshFromPanel();
    TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
    TxtWeb->setText(fromUtf8(colourToWebCode(PanelColor->color())));
}

void MainWindow::ColorSelectRequest(QObject* sender) {
    if (auto* swatch = qobject_cast<Swatch*>(sender))
        SelectSwatch(swatch);
}

void MainWindow::ColorUseColourRequest(QObject* sender) {
    PanelColorDragDrop(PanelColor, sender, 0, 0);
}

void MainWindow::ColorStoreColourRequest(QObject* sender) {
    ColorDragDrop(sender, PanelColor, 0, 0);
}

// ---- Colour chooser and link ----------------------------------------------------------------

void MainWindow::BtnChooseColorClick(QObject*) {
    ColorDialog1->Color = PanelColor->color();
    if (!ColorDialog1->execute(this))
        return;
    PanelColor->setColor(ColorDialog1->Color);
    const int r = red(ColorDialog1->Color);
    const int g = green(ColorDialog1->Color);
    const int b = blue(ColorDialog1->Color);
    // Interleaved: each slider that moves runs its handler, which rebuilds the panel and the
    // codes from spin boxes that hold the new value only for the channels written so far.
    SpinRed->setValue(r);
    TrackRed->setPosition(r);
    SpinGreen->setValue(g);
    TrackGreen->setPosition(g);
    SpinBlue->setValue(b);
    TrackBlue->setPosition(b);
    TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
    TxtWeb->setText(fromUtf8(colourToWebCode(PanelColor->color())));
}

// The result is ignored: a page that does not open shows nothing.
void MainWindow::LblSiteClick(QObject*) {
    if (SiteUrl.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(SiteUrl));
}

// ---- Sniffer ------------------------------------------------------------------------------

void MainWindow::SetScreenCapture(std::unique_ptr<ScreenCapture> capture) {
    Capture = std::move(capture);
}

void MainWindow::BtnPickClick(QObject*) {
    if (!Capture)
        Capture = makeScreenCapture(QGuiApplication::platformName());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The click has left the button drawn pressed until the next paint; the snapshot must show
    // the desktop as the user sees it apart from the cursor.
    drawOnScreenNow(BtnPick);
    // Taken before the pick window exists, so it shows the desktop as it was at the click. A
    // failure here shows no window and changes nothing.
    ScreenPixels.emplace(Capture->take(*screen));
    // However the sniff ends, and only once the modal wait has returned: pointer events queued
    // behind the pick still read the snapshot.
    const auto cleanUp = qScopeGuard([this] {
        delete PickForm;
        PickForm = nullptr;
        ScreenPixels.reset();
#ifdef __GLIBC__
        // Without shared memory the snapshot and the window's backing store are heap blocks of
        // a screen's size, which glibc keeps and lets pile up from one sniff to the next.
        malloc_trim(0);
#endif
        // Window managers hand the focus to whatever they like once the pick window is gone;
        // the main window takes it back, and Qt its focused control.
        activateWindow();
    });
    PickForm = new SniffWindow(this, *ScreenPixels, screen);
    const QPoint start = PickForm->pixelUnderCursor();
    PickX = start.x();
    PickY = start.y();
    // A fresh cursor each sniff; the last one goes with the last pick window.
    PickForm->setCursor(loadPickerCursor());
    connect(PickForm, &SniffWindow::OnMouseMove, this, &MainWindow::ImgPickMouseMove);
    connect(PickForm, &SniffWindow::OnMouseUp, this, &MainWindow::ImgPickMouseUp);
    PickForm->exec();
}

// Off the snapshot (the pointer dragged onto another screen) there is nothing to show.
void MainWindow::ImgPickMouseMove(QObject*, Qt::KeyboardModifiers, std::int32_t x, std::int32_t y) {
    PickX = x;
    PickY = y;
    if (!ScreenPixels->contains(PickX, PickY)) {
        PickForm->hidePreview();
        return;
    }
    PickForm->showPreview(QPoint(PickX, PickY), ScreenPixels->pixel(PickX, PickY));
}

// Any button picks, at the last move's pixel; off the snapshot nothing is picked and the sniff
// goes on.
void MainWindow::ImgPickMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, std::int32_t,
                              std::int32_t) {
    if (!ScreenPixels->contains(PickX, PickY))
        return;
    PanelColor->setColor(ScreenPixels->pixel(PickX, PickY));
    RefreshFromPanel();
    TxtDec->setText(fromUtf8(colourToDecimal(PanelColor->color())));
    TxtWeb->setText(fromUtf8(colourToWebCode(PanelColor->color())));
    PickForm->close();
}

} // namespace lumidrop
