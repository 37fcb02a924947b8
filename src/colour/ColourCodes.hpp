#pragma once

#include "Colour.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumidrop {

// Reads hexadecimal digits most significant first without rejecting anything; a character
// outside 0-9/A-F spills into neighbouring digits, and digits beyond the 8th drop out.
std::uint32_t hexToInt(std::string_view s);

// Decimal numeral of R*65536 + G*256 + B, no leading zeros.
std::string colourToDecimal(Colour c);

// Reads a decimal code with StrToInt; red from bits 16-23, blue from 0-7.
Colour decimalToColour(std::string_view s);

// "#RRGGBB", upper-case digits.
std::string colourToWebCode(Colour c);

// Stored web code to colour: "#RRGGBB" is rearranged to "$BBGGRR" and read with StrToInt,
// so lower-case digits load too and unreadable text throws ConvertError. The empty text is
// black. For a text shorter than 7 characters only the swaps whose two positions both lie
// inside the text are made ("#123" becomes "$123"), so nothing is read or written past its end.
Colour webCodeToColour(std::string_view s);

// 1 to 8 decimal digits, leading zeros allowed.
bool isInteger(std::string_view s);

// Exactly "#" and six upper-case hexadecimal digits.
bool isHex(std::string_view s);

} // namespace lumidrop
