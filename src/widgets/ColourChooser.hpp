#pragma once

#include "Colour.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

namespace lumidrop {

// The colour dialog component: its settings, and a modal run of Qt's own colour chooser.
class ColourChooser : public QObject {
    Q_OBJECT
public:
    static constexpr int CustomColorCount = 16;

    explicit ColourChooser(QObject* parent = nullptr) : QObject(parent) {}

    QString Title;
    // Before a run the colour to start with; after a confirmed run the chosen colour.
    Colour Color = 0;
    // "Name=Value" lines: "ColorA".."ColorP" name slots 0..15, the value is hexadecimal Colour.
    QStringList CustomColors;

    // Opens the chooser modally over owner. True when the user confirmed a colour, which
    // is then in Color; false leaves Color as it was.
    bool execute(QWidget* owner);

    // The chooser's custom-colour slots from the list: unnamed slots stay black, an entry
    // whose name or value does not read is skipped, a later entry for a slot wins.
    static std::array<Colour, CustomColorCount> customColorSlots(const QStringList& entries);
};

} // namespace lumidrop
