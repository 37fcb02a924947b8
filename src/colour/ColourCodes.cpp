/*
 * Converts colours to and from decimal and "#RRGGBB" text. Both texts put red first while a Colour
 * keeps red in its lowest byte, so the conversions reverse the byte order. The two readers rely on
 * strToInt and let its ConvertError through; isInteger and isHex let a caller test text beforehand
 * without an exception.
 */
#include "ColourCodes.hpp"

#include "TextPrimitives.hpp"

namespace lumidrop {

std::uint32_t hexToInt(std::string_view s) {
    const std::string upper = upperCase(s);
    const std::size_t n = upper.size();
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(upper[i]));
        // 'A' has code 65, so 65 - 55 gives 10; "1F" becomes 1 << 4 | 15 = 31.
        const std::uint32_t digit = code > 57 ? code - 55 : code - 48;
        const std::size_t shift = 4 * (n - 1 - i);
        // Shifting a 32-bit value by 32 or more is undefined, so digits that far left are skipped.
        if (shift < 32)
            result |= digit << shift;
    }
    return result;
}

std::string colourToDecimal(Colour c) {
    const std::string hex = intToHex(red(c), 2) + intToHex(green(c), 2) + intToHex(blue(c), 2);
    return intToStr(hexToInt(upperCase(hex)));
}

Colour decimalToColour(std::string_view s) {
    const auto v = static_cast<std::uint32_t>(strToInt(s));
    return rgbToColour((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

std::string colourToWebCode(Colour c) {
    return "#" + intToHex(red(c), 2) + intToHex(green(c), 2) + intToHex(blue(c), 2);
}

Colour webCodeToColour(std::string_view s) {
    if (s.empty())
        return static_cast<Colour>(strToInt("$000000"));
    std::string t(s);
    if (t[0] == '#')
        t[0] = '$';
    // 1-based (to, from) pairs: #RRGGBB becomes $BBGGRR.
    static constexpr std::size_t swaps[][2] = {{2, 6}, {3, 7}, {6, 2}, {7, 3}};
    // Reads from s, not t, so characters already overwritten are still available: "#FF8000"
    // becomes "$0080FF".
    for (const auto& [to, from] : swaps) {
        if (to <= s.size() && from <= s.size())
            t[to - 1] = s[from - 1];
    }
    return static_cast<Colour>(strToInt(t));
}

bool isInteger(std::string_view s) {
    // Eight digits reach 99999999 at most, which fits strToInt's signed range.
    if (s.size() > 8 || s.empty())
        return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

bool isHex(std::string_view s) {
    if (s.size() != 7 || s[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char ch = s[i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')))
            return false;
    }
    return true;
}

} // namespace lumidrop
