#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumidrop {

// Capitalises "a".."z" only; no locale is consulted.
std::string upperCase(std::string_view s);

// Upper-case hexadecimal, at least `width` digits (0 counts as 1), never cut.
std::string intToHex(std::uint32_t value, int width);

std::string intToStr(std::int64_t value);

// Reads a signed 32-bit integer: leading blanks, sign, base prefix ($ x X 0x 0X % &),
// leading zeros; base 10 is signed, the other bases are 32-bit two's complement.
// Throws ConvertError naming the whole text.
std::int32_t strToInt(std::string_view s);

} // namespace lumidrop
