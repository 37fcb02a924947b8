#pragma once

#include <cstdint>

namespace lumidrop {

// Red in bits 0-7, green in 8-15, blue in 16-23; bits 24-31 are ignored wherever a colour is read.
using Colour = std::uint32_t;

constexpr std::uint8_t red(Colour c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t green(Colour c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t blue(Colour c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// Arguments are bytes: any wider value is taken modulo 256.
constexpr Colour rgbToColour(unsigned r, unsigned g, unsigned b) {
    return (b & 0xFFu) << 16 | (g & 0xFFu) << 8 | (r & 0xFFu);
}

} // namespace lumidrop
