/*
 * Gathers typed pointers to the main window's controls in one place, so that a test can read and
 * operate them. Constructing a WindowParts does all the lookups at once through find(), which
 * matches both name and class and aborts the run on a miss; a finished object therefore holds no
 * null pointer. It owns nothing: the controls belong to the window, and the pointers are good only
 * while that window and its controls live. The arrays give the channel controls and the swatches
 * in a fixed order for loops.
 */
#pragma once

// The main window's controls as the tests reach them: by their object names, the way a style
// sheet or an inspector finds them, never through the window's members.
#include "ChannelSlider.hpp"
#include "ChannelSpinBox.hpp"
#include "CodeField.hpp"
#include "ColourPanel.hpp"
#include "LinkLabel.hpp"
#include "Swatch.hpp"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QtGlobal>

#include <array>

struct WindowParts {
    explicit WindowParts(const QWidget& window)
        : redLabel(find<QLabel>(window, "Label1")), greenLabel(find<QLabel>(window, "Label2")),
          blueLabel(find<QLabel>(window, "Label3")), decimalLabel(find<QLabel>(window, "Label5")),
          webCodeLabel(find<QLabel>(window, "Label6")),
          redSlider(find<lumidrop::ChannelSlider>(window, "TrackRed")),
          greenSlider(find<lumidrop::ChannelSlider>(window, "TrackGreen")),
          blueSlider(find<lumidrop::ChannelSlider>(window, "TrackBlue")),
          redSpin(find<lumidrop::ChannelSpinBox>(window, "SpinRed")),
          greenSpin(find<lumidrop::ChannelSpinBox>(window, "SpinGreen")),
          blueSpin(find<lumidrop::ChannelSpinBox>(window, "SpinBlue")),
          colourPanel(find<lumidrop::ColourPanel>(window, "PanelColor")),
          decimalField(find<lumidrop::CodeField>(window, "TxtDec")),
          webCodeField(find<lumidrop::CodeField>(window, "TxtWeb")),
          sniffButton(find<QPushButton>(window, "BtnPick")),
          chooseButton(find<QPushButton>(window, "BtnChooseColor")),
          siteLink(find<lumidrop::LinkLabel>(window, "LblSite")),
          badge(find<QLabel>(window, "Image1")) {
        // Index i holds the swatch named i + 1, so swatches[0] is Color1 and swatches[9] is
        // Color10. Tests rely on this when they turn a number into an index.
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const QByteArray name = "Color" + QByteArray::number(static_cast<int>(i) + 1);
            swatches[i] = find<lumidrop::Swatch>(window, name.constData());
        }
    }

    QLabel* redLabel;
    QLabel* greenLabel;
    QLabel* blueLabel;
    QLabel* decimalLabel;
    QLabel* webCodeLabel;
    lumidrop::ChannelSlider* redSlider;
    lumidrop::ChannelSlider* greenSlider;
    lumidrop::ChannelSlider* blueSlider;
    lumidrop::ChannelSpinBox* redSpin;
    lumidrop::ChannelSpinBox* greenSpin;
    lumidrop::ChannelSpinBox* blueSpin;
    lumidrop::ColourPanel* colourPanel;
    lumidrop::CodeField* decimalField;
    lumidrop::CodeField* webCodeField;
    QPushButton* sniffButton;
    QPushButton* chooseButton;
    lumidrop::LinkLabel* siteLink;
    QLabel* badge;
    std::array<lumidrop::Swatch*, 10> swatches{};

    // Red, green and blue.
    std::array<lumidrop::ChannelSlider*, 3> sliders() const {
        return {redSlider, greenSlider, blueSlider};
    }
    // The same channel order as sliders(), so equal indices in the two arrays mean the same
    // channel.
    std::array<lumidrop::ChannelSpinBox*, 3> spins() const {
        return {redSpin, greenSpin, blueSpin};
    }

private:
    // A control that is missing or of another class ends the test run at once: every check
    // after it would only report a null pointer.
    template <typename T> static T* find(const QWidget& window, const char* name) {
        // Only direct children count, so a widget nested inside a control cannot be picked up by
        // mistake. A subclass of T matches as well.
        T* control = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (control == nullptr)
            qFatal("The window has no %s named %s", T::staticMetaObject.className(), name);
        return control;
    }
};
