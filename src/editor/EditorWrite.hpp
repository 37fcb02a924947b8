#pragma once

#include "Colour.hpp"

#include <string>
#include <variant>

namespace lumidrop {

enum class Channel { Red, Green, Blue };

// One write the window makes to one of the editor's controls. A write may repeat what the
// control already shows; it is made all the same, as a text field's rewrite moves its caret.
struct PanelColourWrite {
    Colour colour;
    bool operator==(const PanelColourWrite&) const = default;
};

struct SpinValueWrite {
    Channel channel;
    int value;
    bool operator==(const SpinValueWrite&) const = default;
};

struct SliderPositionWrite {
    Channel channel;
    int position;
    bool operator==(const SliderPositionWrite&) const = default;
};

struct DecimalTextWrite {
    std::string text;
    bool operator==(const DecimalTextWrite&) const = default;
};

struct WebTextWrite {
    std::string text;
    bool operator==(const WebTextWrite&) const = default;
};

using EditorWrite = std::variant<PanelColourWrite, SpinValueWrite, SliderPositionWrite,
                                 DecimalTextWrite, WebTextWrite>;

} // namespace lumidrop
