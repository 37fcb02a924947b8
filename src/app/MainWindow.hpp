#pragma once

#include "Colour.hpp"
#include "SettingsStore.hpp"
#include "DragEvents.hpp"
#include "Snapshot.hpp"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace lumidrop {

class ScreenCapture;
class ColourChooser;
class CodeField;
class LinkLabel;
class SniffWindow;
class ColourPanel;
class Swatch;
class ChannelSpinBox;
class ChannelSlider;

// The main window: every control of the layout, the event handlers and the editor's state.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Controls, in the order of creation.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    LinkLabel* LblSite = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    Swatch* Color1 = nullptr;
    Swatch* Color2 = nullptr;
    Swatch* Color3 = nullptr;
    Swatch* Color4 = nullptr;
    Swatch* Color5 = nullptr;
    Swatch* Color6 = nullptr;
    Swatch* Color7 = nullptr;
    Swatch* Color8 = nullptr;
    Swatch* Color9 = nullptr;
    Swatch* Color10 = nullptr;
    ChannelSlider* TrackRed = nullptr;
    ChannelSpinBox* SpinRed = nullptr;
    ChannelSlider* TrackGreen = nullptr;
    ChannelSpinBox* SpinGreen = nullptr;
    ChannelSlider* TrackBlue = nullptr;
    ChannelSpinBox* SpinBlue = nullptr;
    ColourPanel* PanelColor = nullptr;
    QPushButton* BtnChooseColor = nullptr;
    CodeField* TxtWeb = nullptr;
    CodeField* TxtDec = nullptr;
    QPushButton* BtnPick = nullptr;
    QLabel* Image1 = nullptr;
    ColourChooser* ColorDialog1 = nullptr;

    // The project's web page that LblSite opens; empty opens nothing.
    QString SiteUrl;
    SettingsStore XMLPropStorage1;

    // The ten swatches in order, Color1 first.
    const std::array<Swatch*, 10>& Swatches() const { return swatches_; }

    // Editor: spreads the panel's colour to channels, spin boxes and sliders.
    void RefreshFromPanel();

    std::int32_t CurRed = 0;
    std::int32_t CurGreen = 0;
    std::int32_t CurBlue = 0;
    QString LastDecText;

    // Event handlers.
    void FormCreate(QObject* sender);
    void FormClose(QObject* sender);
    void SpinRedChange(QObject* sender);
    void SpinGreenChange(QObject* sender);
    void SpinBlueChange(QObject* sender);
    void TrackRedChange(QObject* sender);
    void TrackGreenChange(QObject* sender);
    void TrackBlueChange(QObject* sender);
    void TxtDecKeyUp(QObject* sender, std::uint16_t& key, Qt::KeyboardModifiers shift);
    void TxtWebKeyUp(QObject* sender, std::uint16_t& key, Qt::KeyboardModifiers shift);
    void Color1MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color2MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color3MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color4MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color5MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color6MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color7MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color8MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color9MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Color10MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ColorDragOver(QObject* sender, QObject* source, int x, int y, DragState state,
                       bool& accept);
    void PanelColorDragOver(QObject* sender, QObject* source, int x, int y, DragState state,
                            bool& accept);
    void ColorDragDrop(QObject* sender, QObject* source, int x, int y);
    void PanelColorDragDrop(QObject* sender, QObject* source, int x, int y);
    // A screen reader's swatch actions: what a press, the swatch dropped on the panel and the
    // panel dropped on the swatch do.
    void ColorSelectRequest(QObject* sender);
    void ColorUseColourRequest(QObject* sender);
    void ColorStoreColourRequest(QObject* sender);
    void BtnChooseColorClick(QObject* sender);
    void BtnPickClick(QObject* sender);
    void LblSiteClick(QObject* sender);

    // Sniffer: the pick window's handlers, in snapshot pixels.
    void ImgPickMouseMove(QObject* sender, Qt::KeyboardModifiers shift, std::int32_t x,
                          std::int32_t y);
    void ImgPickMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                        std::int32_t x, std::int32_t y);
    // Replaces the Qt screen capture (tests hand in known images).
    void SetScreenCapture(std::unique_ptr<ScreenCapture> capture);

    // Exist only while a sniff runs: the pick window and the one snapshot it shows.
    SniffWindow* PickForm = nullptr;
    std::optional<Snapshot> ScreenPixels;
    std::int32_t PickX = 0;
    std::int32_t PickY = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    // The thirteen stored keys in the order the close writes them, with the window's values.
    KeyValues StoredKeyValues() const;
    void PlaceWindow(int left, int top);
    void CreateControls();
    void BindEvents();
    void SetColourFromSpins();
    void SelectSwatch(Swatch* selected);

    std::array<Swatch*, 10> swatches_{};
    // Keys that start-up loaded, and every key's value as start-up left it: the close keeps
    // what the file holds for a key that was neither loaded nor changed.
    std::set<std::string> loadedKeys_;
    KeyValues valuesAfterStartup_;
    std::unique_ptr<ScreenCapture> Capture;
};

// The single main window, set before its construction runs.
extern MainWindow* FrmMain;

} // namespace lumidrop
