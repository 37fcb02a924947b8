#include "ColourEditor.hpp"

#include "ColourCodes.hpp"
#include "TextPrimitives.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lumidrop {

namespace {

constexpr int kChannelMax = 255;
// Decimal codes end at 16777215 (#FFFFFF); eight digits reach further.
constexpr std::int32_t kDecimalLimit = 16777216;
constexpr Channel kChannels[] = {Channel::Red, Channel::Green, Channel::Blue};

// Built in place: GCC 12 sees a moved variant's string as maybe uninitialized.
template <typename Write> void add(ColourEditor::Writes& writes, Write write) {
    writes.emplace_back(std::in_place_type<Write>, std::move(write));
}

int clampChannel(int value) {
    return std::clamp(value, 0, kChannelMax);
}

int channelOf(Colour colour, Channel channel) {
    switch (channel) {
    case Channel::Red:
        return red(colour);
    case Channel::Green:
        return green(colour);
    case Channel::Blue:
        return blue(colour);
    }
    return 0;
}

} // namespace

ColourEditor::Writes ColourEditor::channelTyped(Channel channel, int value) {
    Writes writes;
    value = clampChannel(value);
    if (value == spins_[index(channel)])
        return writes;
    spins_[index(channel)] = value;
    spinChanged(channel, writes);
    return writes;
}

ColourEditor::Writes ColourEditor::channelSlid(Channel channel, int position) {
    Writes writes;
    sliders_[index(channel)] = clampChannel(position);
    sliderChanged(channel, writes);
    return writes;
}

ColourEditor::Writes ColourEditor::decimalEntered(std::string_view text) {
    Writes writes;
    // The guards come first: StrToInt and DecToTColor only ever see 1 to 8 digits.
    if (!isInteger(text) || strToInt(text) >= kDecimalLimit || text == lastDecimalText_)
        return writes;
    lastDecimalText_ = text;
    setPanel(decimalToColour(text), writes);
    refreshFromPanel(writes);
    // The decimal field is rewritten only if a slider moved, so "00255" stays as typed when
    // the colour was already that one.
    writeWeb(writes);
    return writes;
}

ColourEditor::Writes ColourEditor::webCodeEntered(std::string_view text) {
    Writes writes;
    if (!isHex(text))
        return writes;
    setPanel(webCodeToColour(text), writes);
    refreshFromPanel(writes);
    writeDecimal(writes);
    return writes;
}

ColourEditor::Writes ColourEditor::colourTaken(Colour colour) {
    Writes writes;
    setPanel(colour, writes);
    refreshFromPanel(writes);
    writeDecimal(writes);
    writeWeb(writes);
    return writes;
}

ColourEditor::Writes ColourEditor::started(std::string_view webText) {
    Writes writes;
    // The field keeps the stored text as it is, also when it is no web code; then it is
    // applied as an entered code.
    add(writes, WebTextWrite{std::string(webText)});
    const Writes applied = webCodeEntered(webText);
    writes.insert(writes.end(), applied.begin(), applied.end());
    return writes;
}

ColourEditor::Writes ColourEditor::chooserConfirmed(Colour colour) {
    Writes writes;
    setPanel(colour, writes);
    for (Channel channel : kChannels) {
        setSpin(channel, channelOf(colour, channel), writes);
        setSlider(channel, channelOf(colour, channel), writes);
    }
    writeDecimal(writes);
    writeWeb(writes);
    return writes;
}

void ColourEditor::setPanel(Colour colour, Writes& writes) {
    colour_ = colour;
    add(writes, PanelColourWrite{colour});
}

void ColourEditor::setSpin(Channel channel, int value, Writes& writes) {
    spins_[index(channel)] = clampChannel(value);
    add(writes, SpinValueWrite{channel, spins_[index(channel)]});
}

// A slider that moves notifies before the write returns; one written where it is stays quiet.
void ColourEditor::setSlider(Channel channel, int position, Writes& writes) {
    position = clampChannel(position);
    add(writes, SliderPositionWrite{channel, position});
    if (position == sliders_[index(channel)])
        return;
    sliders_[index(channel)] = position;
    sliderChanged(channel, writes);
}

void ColourEditor::writeDecimal(Writes& writes) const {
    add(writes, DecimalTextWrite{colourToDecimal(colour_)});
}

void ColourEditor::writeWeb(Writes& writes) const {
    add(writes, WebTextWrite{colourToWebCode(colour_)});
}

void ColourEditor::spinChanged(Channel channel, Writes& writes) {
    setSlider(channel, spins_[index(channel)], writes);
    colourFromSpins(writes);
}

void ColourEditor::sliderChanged(Channel channel, Writes& writes) {
    setSpin(channel, sliders_[index(channel)], writes);
    colourFromSpins(writes);
}

// Always from the three spin boxes, whatever colour was spread last.
void ColourEditor::colourFromSpins(Writes& writes) {
    setPanel(rgbToColour(spin(Channel::Red), spin(Channel::Green), spin(Channel::Blue)), writes);
    writeDecimal(writes);
    writeWeb(writes);
}

// All three spin boxes first, then the sliders: a moved slider's handler therefore rebuilds
// the colour the panel already holds.
void ColourEditor::refreshFromPanel(Writes& writes) {
    for (Channel channel : kChannels)
        setSpin(channel, channelOf(colour_, channel), writes);
    for (Channel channel : kChannels)
        setSlider(channel, spin(channel), writes);
}

} // namespace lumidrop
