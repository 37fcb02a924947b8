#include "ui/TFrmMain.hpp"

#include "colour/ColourCodes.hpp"
#include "colour/TextPrimitives.hpp"
#include "settings/ESettingsError.hpp"
#include "settings/ESettingsOpenError.hpp"
#include "ui/DropRouter.hpp"
#include "ui/FailureReport.hpp"
#include "ui/PickGeometry.hpp"
#include "ui/PickerCursor.hpp"
#include "ui/Platform.hpp"
#include "ui/QtText.hpp"
#include "ui/ScreenCaptureFactory.hpp"
#include "ui/TColorDialog.hpp"
#include "ui/TEdit.hpp"
#include "ui/TLabel.hpp"
#include "ui/TPanel.hpp"
#include "ui/TPickForm.hpp"
#include "ui/TShape.hpp"
#include "ui/TSpinEdit.hpp"
#include "ui/TTrackBar.hpp"
#include "ui/X11Window.hpp"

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

TFrmMain* FrmMain = nullptr;

namespace {

constexpr int kClientWidth = 356;
constexpr int kClientHeight = 231;
constexpr QPoint kLayoutPosition{892, 625};

struct SwatchLayout {
    const char* name; // also the settings key
    int left;
    TColor color;          // in the layout, until start-up replaces it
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
        return IntToStr(kDefaultPosition);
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

TTrackBar* ChannelSlider(QWidget* parent, const char* name, int left, int top, int width,
                         int height) {
    auto* slider = Place<TTrackBar>(parent, name, left, top, width, height);
    slider->setRange(0, 255);
    return slider;
}

TSpinEdit* ChannelSpin(QWidget* parent, const char* name, int left, int top) {
    auto* spin = Place<TSpinEdit>(parent, name, left, top, 56, 23);
    spin->SetRange(0, 255);
    spin->SetIncrement(1);
    return spin;
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent)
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
        XMLPropStorage1.Restore();
    } catch (...) {
        FailureReport::Report(std::current_exception());
    }
    valuesAfterStartup_ = StoredKeyValues();
}

TFrmMain::~TFrmMain() {
    if (FrmMain == this)
        FrmMain = nullptr;
}

// The layout: every control with its place, size and settings, in the order of creation.
void TFrmMain::CreateControls() {
    Label1 = AutoSizeLabel(this, "Label1", 9, 21, "Red");
    Label2 = AutoSizeLabel(this, "Label2", 8, 57, "Green");
    Label3 = AutoSizeLabel(this, "Label3", 9, 98, "Blue");

    LblSite = Place<TLabel>(this, "LblSite", 0, 200, 261, 31);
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

    TShape** swatchMembers[10] = {&Color1, &Color2, &Color3, &Color4, &Color5,
                                  &Color6, &Color7, &Color8, &Color9, &Color10};
    for (int i = 0; i < 10; ++i) {
        TShape* swatch = Place<TShape>(this, kSwatches[i].name, kSwatches[i].left, 168, 25, 24);
        swatch->SetBrushColor(kSwatches[i].color);
        *swatchMembers[i] = swatch;
        swatches_[static_cast<std::size_t>(i)] = swatch;
    }

    TrackRed = ChannelSlider(this, "TrackRed", 107, 11, 138, 37);
    SpinRed = ChannelSpin(this, "SpinRed", 49, 15);
    TrackGreen = ChannelSlider(this, "TrackGreen", 107, 48, 138, 32);
    SpinGreen = ChannelSpin(this, "SpinGreen", 49, 53);
    TrackBlue = ChannelSlider(this, "TrackBlue", 107, 87, 138, 37);
    SpinBlue = ChannelSpin(this, "SpinBlue", 49, 94);

    PanelColor = Place<TPanel>(this, "PanelColor", 248, 87, 104, 67);
    PanelColor->SetColor(0x000000);

    BtnChooseColor = Place<QPushButton>(this, "BtnChooseColor", 248, 51, 104, 27);
    BtnChooseColor->setText(QStringLiteral("Pick Color"));

    TxtWeb = Place<TEdit>(this, "TxtWeb", 172, 133, 73, 23);
    TxtWeb->setMaxLength(7);
    TxtWeb->setText(QStringLiteral("#000000"));

    TxtDec = Place<TEdit>(this, "TxtDec", 49, 133, 80, 23);
    TxtDec->setMaxLength(8);
    TxtDec->setText(QStringLiteral("0"));

    BtnPick = Place<QPushButton>(this, "BtnPick", 248, 8, 104, 35);
    BtnPick->setText(QStringLiteral("Sniff"));
    BtnPick->setIcon(QIcon(QPixmap::fromImage(LoadSniffGlyph())));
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

    ColorDialog1 = new TColorDialog(this);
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
void TFrmMain::BindEvents() {
    connect(SpinRed, &TSpinEdit::OnChange, this, &TFrmMain::SpinRedChange);
    connect(SpinGreen, &TSpinEdit::OnChange, this, &TFrmMain::SpinGreenChange);
    connect(SpinBlue, &TSpinEdit::OnChange, this, &TFrmMain::SpinBlueChange);
    connect(TrackRed, &TTrackBar::OnChange, this, &TFrmMain::TrackRedChange);
    connect(TrackGreen, &TTrackBar::OnChange, this, &TFrmMain::TrackGreenChange);
    connect(TrackBlue, &TTrackBar::OnChange, this, &TFrmMain::TrackBlueChange);
    connect(TxtDec, &TEdit::OnKeyUp, this, &TFrmMain::TxtDecKeyUp);
    connect(TxtWeb, &TEdit::OnKeyUp, this, &TFrmMain::TxtWebKeyUp);
    connect(Color1, &TShape::OnMouseDown, this, &TFrmMain::Color1MouseDown);
    connect(Color2, &TShape::OnMouseDown, this, &TFrmMain::Color2MouseDown);
    connect(Color3, &TShape::OnMouseDown, this, &TFrmMain::Color3MouseDown);
    connect(Color4, &TShape::OnMouseDown, this, &TFrmMain::Color4MouseDown);
    connect(Color5, &TShape::OnMouseDown, this, &TFrmMain::Color5MouseDown);
    connect(Color6, &TShape::OnMouseDown, this, &TFrmMain::Color6MouseDown);
    connect(Color7, &TShape::OnMouseDown, this, &TFrmMain::Color7MouseDown);
    connect(Color8, &TShape::OnMouseDown, this, &TFrmMain::Color8MouseDown);
    connect(Color9, &TShape::OnMouseDown, this, &TFrmMain::Color9MouseDown);
    connect(Color10, &TShape::OnMouseDown, this, &TFrmMain::Color10MouseDown);
    connect(BtnChooseColor, &QPushButton::clicked, this, [this] { BtnChooseColorClick(BtnChooseColor); });
    connect(LblSite, &TLabel::OnClick, this, &TFrmMain::LblSiteClick);
    connect(BtnPick, &QPushButton::clicked, this, [this] { BtnPickClick(BtnPick); });

    // Drag and drop. The swatches and the panel start their own drags; the controls bound
    // here take drops, every other one (the spin boxes, LblSite, Image1) refuses them.
    for (TShape* swatch : swatches_) {
        connect(DragEvents::Of(swatch), &DragEvents::OnDragOver, this, &TFrmMain::ColorDragOver);
        connect(DragEvents::Of(swatch), &DragEvents::OnDragDrop, this, &TFrmMain::ColorDragDrop);
        connect(swatch, &TShape::OnSelectRequest, this, &TFrmMain::ColorSelectRequest);
        connect(swatch, &TShape::OnUseColourRequest, this, &TFrmMain::ColorUseColourRequest);
        connect(swatch, &TShape::OnStoreColourRequest, this, &TFrmMain::ColorStoreColourRequest);
    }
    connect(DragEvents::Of(PanelColor), &DragEvents::OnDragOver, this,
            &TFrmMain::PanelColorDragOver);
    connect(DragEvents::Of(PanelColor), &DragEvents::OnDragDrop, this,
            &TFrmMain::PanelColorDragDrop);
    QWidget* const dropOnly[] = {this,    Label1,   Label2,     Label3,    Label5,
                                 Label6,  TrackRed, TrackGreen, TrackBlue, BtnChooseColor,
                                 BtnPick, TxtWeb,   TxtDec};
    for (QWidget* control : dropOnly)
        connect(DragEvents::Of(control), &DragEvents::OnDragOver, this, &TFrmMain::ColorDragOver);
    new DropRouter(this);
}

// The native window exists and is not mapped yet: the window manager reads the hints at the map.
void TFrmMain::showEvent(QShowEvent* event) {
    ForbidResize(this);
    QWidget::showEvent(event);
}

// Some window managers (icewm) carry out another client's resize request on a window of fixed
// size all the same: ask for the fixed size back once Qt has taken the new one.
void TFrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != QSize(kClientWidth, kClientHeight))
        QMetaObject::invokeMethod(
            this, [this] { resize(kClientWidth, kClientHeight); }, Qt::QueuedConnection);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Stays refused unless the close handler returns: a failure there keeps the window open.
    event->ignore();
    FormClose(this);
    XMLPropStorage1.Save();
    event->accept();
}

// ---- Settings ---------------------------------------------------------------------------

void TFrmMain::FormCreate(QObject*) {
    XMLPropStorage1.Restore();

    // Where the window cannot be placed, its position is neither loaded nor ever changed, so
    // the close keeps what the file holds: a session under X11 finds its place again.
    if (!OnWayland()) {
        const std::int32_t left = XMLPropStorage1.ReadInteger("WinPosX", kDefaultPosition);
        const std::int32_t top = XMLPropStorage1.ReadInteger("WinPosY", kDefaultPosition);
        FrmMain->PlaceWindow(left, top);
        loadedKeys_.insert({"WinPosX", "WinPosY"});
    }

    TxtWeb->setText(FromUtf8(XMLPropStorage1.ReadString("Color", kDefaultColor)));
    loadedKeys_.insert("Color");

    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        const std::string key = kSwatches[i].name;
        swatches_[i]->SetBrushColor(ConvCol(XMLPropStorage1.ReadString(key, kSwatches[i].stored)));
        swatches_[i]->SetHint(FromUtf8(XMLPropStorage1.ReadString(key, kSwatches[i].stored)));
        loadedKeys_.insert(key);
    }

    const std::string web = ToUtf8(TxtWeb->text());
    if (IsHex(web)) {
        PanelColor->SetColor(ConvCol(web));
        RefreshFromPanel();
        TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
    }
}

void TFrmMain::FormClose(QObject*) {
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
            value = XMLPropStorage1.ReadString(key, DefaultOf(key));
        } catch (const ESettingsOpenError&) {
            throw;
        } catch (const ESettingsError&) {
            fileParses = false;
        }
    }
    XMLPropStorage1.Rewrite(values);
}

TFrmMain::KeyValues TFrmMain::StoredKeyValues() const {
    KeyValues values;
    // Under Wayland x() and y() are whatever Qt last assumed, not where the window is.
    const bool placed = !OnWayland();
    values.emplace_back("WinPosX", placed ? IntToStr(FrmMain->x()) : DefaultOf("WinPosX"));
    values.emplace_back("WinPosY", placed ? IntToStr(FrmMain->y()) : DefaultOf("WinPosY"));
    values.emplace_back("Color", ToUtf8(TxtWeb->text()));
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        values.emplace_back(kSwatches[i].name, ToUtf8(swatches_[i]->Hint()));
    return values;
}

// A stored position is used as it is while any part of the window would be on a screen; one
// wholly off every screen (a monitor since unplugged) moves onto the primary screen.
void TFrmMain::PlaceWindow(int left, int top) {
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

void TFrmMain::SetColourFromSpins() {
    PanelColor->SetColor(MyRGBToColor(SpinRed->Value(), SpinGreen->Value(), SpinBlue->Value()));
    TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
    TxtWeb->setText(FromUtf8(TColorToWeb(PanelColor->Color())));
}

void TFrmMain::SpinRedChange(QObject*) {
    TrackRed->SetPosition(SpinRed->Value());
    SetColourFromSpins();
}

void TFrmMain::SpinGreenChange(QObject*) {
    TrackGreen->SetPosition(SpinGreen->Value());
    SetColourFromSpins();
}

void TFrmMain::SpinBlueChange(QObject*) {
    TrackBlue->SetPosition(SpinBlue->Value());
    SetColourFromSpins();
}

void TFrmMain::TrackRedChange(QObject*) {
    SpinRed->SetValue(TrackRed->Position());
    SetColourFromSpins();
}

void TFrmMain::TrackGreenChange(QObject*) {
    SpinGreen->SetValue(TrackGreen->Position());
    SetColourFromSpins();
}

void TFrmMain::TrackBlueChange(QObject*) {
    SpinBlue->SetValue(TrackBlue->Position());
    SetColourFromSpins();
}

void TFrmMain::RefreshFromPanel() {
    MyColorToRGB(PanelColor->Color(), CurRed, CurGreen, CurBlue);
    SpinRed->SetValue(CurRed);
    SpinGreen->SetValue(CurGreen);
    SpinBlue->SetValue(CurBlue);
    TrackRed->SetPosition(SpinRed->Value());
    TrackGreen->SetPosition(SpinGreen->Value());
    TrackBlue->SetPosition(SpinBlue->Value());
}

void TFrmMain::TxtDecKeyUp(QObject*, std::uint16_t& key, Qt::KeyboardModifiers) {
    const QString text = TxtDec->text();
    const std::string digits = ToUtf8(text);
    if (key != 13 || !IsInteger(digits) || StrToInt(digits) >= 16777216 || text == LastDecText)
        return;
    LastDecText = text;
    PanelColor->SetColor(DecToTColor(digits));
    RefreshFromPanel();
    TxtWeb->setText(FromUtf8(TColorToWeb(PanelColor->Color())));
}

void TFrmMain::TxtWebKeyUp(QObject*, std::uint16_t& key, Qt::KeyboardModifiers) {
    const std::string code = ToUtf8(TxtWeb->text());
    if (key != 13 || !IsHex(code))
        return;
    PanelColor->SetColor(ConvCol(code));
    RefreshFromPanel();
    TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
}

// ---- Swatches ----------------------------------------------------------------------------

void TFrmMain::SelectSwatch(TShape* selected) {
    for (TShape* swatch : swatches_) {
        if (swatch != selected)
            swatch->SetPenStyle(TPenStyle::psClear);
    }
    selected->SetPenStyle(TPenStyle::psDot);
}

#define LUMIDROP_SWATCH_MOUSE_DOWN(N)                                                          \
    void TFrmMain::Color##N##MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int,  \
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

void TFrmMain::ColorDragOver(QObject*, QObject*, int, int, TDragState, bool& accept) {
    accept = true;
}

void TFrmMain::PanelColorDragOver(QObject*, QObject*, int, int, TDragState, bool& accept) {
    accept = true;
}

// The panel dropped on a swatch stores the current colour there.
void TFrmMain::ColorDragDrop(QObject* sender, QObject* source, int, int) {
    auto* swatch = qobject_cast<TShape*>(sender);
    if (!qobject_cast<TPanel*>(source) || !swatch)
        return;
    swatch->SetBrushColor(PanelColor->Color());
    // The code of the colour itself, not TxtWeb's text: the field may hold unapplied typing
    // ("#12"), and the hint is what the settings file keeps as the swatch's colour.
    swatch->SetHint(FromUtf8(TColorToWeb(PanelColor->Color())));
}

// A swatch dropped on the panel makes its colour the current one.
void TFrmMain::PanelColorDragDrop(QObject*, QObject* source, int, int) {
    auto* swatch = qobject_cast<TShape*>(source);
    if (!swatch)
        return;
    PanelColor->SetColor(swatch->BrushColor());
    RefreshFromPanel();
    TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
    TxtWeb->setText(FromUtf8(TColorToWeb(PanelColor->Color())));
}

void TFrmMain::ColorSelectRequest(QObject* sender) {
    if (auto* swatch = qobject_cast<TShape*>(sender))
        SelectSwatch(swatch);
}

void TFrmMain::ColorUseColourRequest(QObject* sender) {
    PanelColorDragDrop(PanelColor, sender, 0, 0);
}

void TFrmMain::ColorStoreColourRequest(QObject* sender) {
    ColorDragDrop(sender, PanelColor, 0, 0);
}

// ---- Colour chooser and link ----------------------------------------------------------------

void TFrmMain::BtnChooseColorClick(QObject*) {
    ColorDialog1->Color = PanelColor->Color();
    if (!ColorDialog1->Execute(this))
        return;
    PanelColor->SetColor(ColorDialog1->Color);
    const int red = Red(ColorDialog1->Color);
    const int green = Green(ColorDialog1->Color);
    const int blue = Blue(ColorDialog1->Color);
    // Interleaved: each slider that moves runs its handler, which rebuilds the panel and the
    // codes from spin boxes that hold the new value only for the channels written so far.
    SpinRed->SetValue(red);
    TrackRed->SetPosition(red);
    SpinGreen->SetValue(green);
    TrackGreen->SetPosition(green);
    SpinBlue->SetValue(blue);
    TrackBlue->SetPosition(blue);
    TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
    TxtWeb->setText(FromUtf8(TColorToWeb(PanelColor->Color())));
}

// The result is ignored: a page that does not open shows nothing.
void TFrmMain::LblSiteClick(QObject*) {
    if (SiteUrl.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(SiteUrl));
}

// ---- Sniffer ------------------------------------------------------------------------------

void TFrmMain::SetScreenCapture(std::unique_ptr<ScreenCapture> capture) {
    Capture = std::move(capture);
}

void TFrmMain::BtnPickClick(QObject*) {
    if (!Capture)
        Capture = MakeScreenCapture(QGuiApplication::platformName());
    QScreen* screen = QGuiApplication::primaryScreen();
    // The click has left the button drawn pressed until the next paint; the snapshot must show
    // the desktop as the user sees it apart from the cursor.
    DrawOnScreenNow(BtnPick);
    // Taken before the pick window exists, so it shows the desktop as it was at the click. A
    // failure here shows no window and changes nothing.
    ScreenPixels.emplace(Capture->Take(*screen));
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
    PickForm = new TPickForm(this, *ScreenPixels, screen);
    const QPoint start = PickForm->PixelUnderCursor();
    PickX = start.x();
    PickY = start.y();
    // A fresh cursor each sniff; the last one goes with the last pick window.
    PickForm->setCursor(LoadPickerCursor());
    connect(PickForm, &TPickForm::OnMouseMove, this, &TFrmMain::ImgPickMouseMove);
    connect(PickForm, &TPickForm::OnMouseUp, this, &TFrmMain::ImgPickMouseUp);
    PickForm->exec();
}

// Off the snapshot (the pointer dragged onto another screen) there is nothing to show.
void TFrmMain::ImgPickMouseMove(QObject*, Qt::KeyboardModifiers, std::int32_t x, std::int32_t y) {
    PickX = x;
    PickY = y;
    if (!ScreenPixels->Contains(PickX, PickY)) {
        PickForm->HidePreview();
        return;
    }
    PickForm->ShowPreview(QPoint(PickX, PickY), ScreenPixels->Pixel(PickX, PickY));
}

// Any button picks, at the last move's pixel; off the snapshot nothing is picked and the sniff
// goes on.
void TFrmMain::ImgPickMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, std::int32_t,
                              std::int32_t) {
    if (!ScreenPixels->Contains(PickX, PickY))
        return;
    PanelColor->SetColor(ScreenPixels->Pixel(PickX, PickY));
    RefreshFromPanel();
    TxtDec->setText(FromUtf8(TColorToDec(PanelColor->Color())));
    TxtWeb->setText(FromUtf8(TColorToWeb(PanelColor->Color())));
    PickForm->close();
}

} // namespace lumidrop
