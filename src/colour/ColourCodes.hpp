#pragma once

#include "colour/Colour.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumidrop {

// Reads hexadecimal digits most significant first without rejecting anything; a character
// outside 0-9/A-F spills into neighbouring digits, and digits beyond the 8th drop out.
std::uint32_t HexToInt(std::string_view s);

// Decimal numeral of R*65536 + G*256 + B, no leading zeros.
std::string TColorToDec(TColor c);

// Reads a decimal code with StrToInt; red from bits 16-23, blue from 0-7.
TColor DecToTColor(std::string_view s);

// "#RRGGBB", upper-case digits.
std::string TColorToWeb(TColor c);

// Stored web code to colour: "#RRGGBB" is rearranged to "$BBGGRR" and read with StrToInt,
// so lower-case digits load too and unreadable text throws EConvertError. The empty text is
// black. For a text shorter than 7 characters only the swaps whose two positions both lie
// inside the text are made ("#123" becomes "$123"), so nothing is read or written past its end.
TColor ConvCol(std::string_view s);

// 1 to 8 decimal digits, leading zeros allowed.
bool IsInteger(std::string_view s);

// Exactly "#" and six upper-case hexadecimal digits.
bool IsHex(std::string_view s);

} // namespace lumidrop
