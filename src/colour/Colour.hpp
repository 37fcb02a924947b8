#pragma once

#include <cstdint>

namespace lumidrop {

// Red in bits 0-7, green in 8-15, blue in 16-23; bits 24-31 are ignored wherever a colour is read.
using TColor = std::uint32_t;

constexpr std::uint8_t Red(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t Green(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t Blue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// Arguments are bytes: any wider value is taken modulo 256.
constexpr TColor RGBToColor(unsigned r, unsigned g, unsigned b) {
    return (b & 0xFFu) << 16 | (g & 0xFFu) << 8 | (r & 0xFFu);
}

constexpr void RedGreenBlue(TColor c, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    r = Red(c);
    g = Green(c);
    b = Blue(c);
}

constexpr void MyColorToRGB(TColor c, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
    r = Red(c);
    g = Green(c);
    b = Blue(c);
}

// Unmasked on purpose: every caller passes channels 0..255, where it equals RGBToColor.
constexpr TColor MyRGBToColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16;
}

} // namespace lumidrop
