#pragma once

#include "ColourEditor.hpp"
#include "SettingsStore.hpp"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace lumidrop {

class ChannelSlider;
class ChannelSpinBox;
class CodeField;
class ColourChooser;
class ColourPanel;
class LinkLabel;
class ScreenCapture;
class SniffWindow;
class Swatch;

// Lumidrop's one window: the current colour with its channels and codes, the ten swatches,
// the sniff, the colour chooser and the link; its settings are restored when it is made and
// saved when it closes.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The project's web page that the link opens; empty opens nothing.
    QString siteUrl() const { return siteAddress; }
    void setSiteUrl(const QString& url) { siteAddress = url; }

    // Replaces the screen capture chosen for the platform (tests hand in known images).
    void setScreenCapture(std::unique_ptr<ScreenCapture> replacement);

    // The current colour and what its controls hold, for reading.
    const ColourEditor& colourEditor() const { return editor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    void createControls();
    void makeRoomForCaptions();
    void mirrorControls();
    void bindEvents();

    // Settings: read into the window at start-up, written back at close.
    void restoreSettings();
    void saveSettings();
    // The thirteen stored keys in the order the close writes them, with the window's values.
    KeyValues storedKeyValues() const;
    void placeWindow(int left, int top);

    // Shows the current colour editor's writes, in order, on its controls.
    void apply(const ColourEditor::Writes& writes);

    // The swatches; a drop's source is the control the drag started on.
    void selectSwatch(std::size_t index);
    void dropOnSwatch(std::size_t index, QWidget* source);
    void dropOnPanel(QWidget* source);
    void storeColour(std::size_t index);

    void chooseColour();
    void openSite();

    // The sniff: a snapshot of the screen shown in a pick window until a release picks a pixel.
    void sniff();
    void sniffPointerMoved(QPoint pixel);
    void sniffReleased();

    // The controls, in the order of creation.
    QLabel* redLabel = nullptr;
    QLabel* greenLabel = nullptr;
    QLabel* blueLabel = nullptr;
    LinkLabel* siteLink = nullptr;
    QLabel* webCodeLabel = nullptr;
    QLabel* decimalLabel = nullptr;
    std::array<Swatch*, 10> swatches{};
    ChannelSlider* redSlider = nullptr;
    ChannelSpinBox* redSpin = nullptr;
    ChannelSlider* greenSlider = nullptr;
    ChannelSpinBox* greenSpin = nullptr;
    ChannelSlider* blueSlider = nullptr;
    ChannelSpinBox* blueSpin = nullptr;
    ColourPanel* colourPanel = nullptr;
    QPushButton* chooseButton = nullptr;
    CodeField* webCodeField = nullptr;
    CodeField* decimalField = nullptr;
    QPushButton* sniffButton = nullptr;
    QLabel* badge = nullptr;
    ColourChooser* chooser = nullptr;
    // Red, green and blue.
    std::array<ChannelSlider*, 3> sliders{};
    std::array<ChannelSpinBox*, 3> spins{};

    ColourEditor editor;
    SettingsStore settings;
    QString siteAddress;
    // Keys that start-up loaded, and every key's value as start-up left it: the close keeps
    // what the file holds for a key that was neither loaded nor changed.
    std::set<std::string> loadedKeys;
    KeyValues valuesAfterStartup;

    std::unique_ptr<ScreenCapture> capture;
    // Exists only while a sniff runs, and holds the one snapshot of the screen.
    SniffWindow* sniffWindow = nullptr;
};

} // namespace lumidrop
