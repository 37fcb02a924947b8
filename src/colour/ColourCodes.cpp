#include "colour/ColourCodes.hpp"

#include "colour/TextPrimitives.hpp"

namespace lumidrop {

std::uint32_t HexToInt(std::string_view s) {
    const std::string upper = UpperCase(s);
    const std::size_t n = upper.size();
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(upper[i]));
        const std::uint32_t digit = code > 57 ? code - 55 : code - 48;
        const std::size_t shift = 4 * (n - 1 - i);
        if (shift < 32)
            result |= digit << shift;
    }
    return result;
}

std::string TColorToDec(TColor c) {
    const std::string hex = IntToHex(Red(c), 2) + IntToHex(Green(c), 2) + IntToHex(Blue(c), 2);
    return IntToStr(HexToInt(UpperCase(hex)));
}

TColor DecToTColor(std::string_view s) {
    const auto v = static_cast<std::uint32_t>(StrToInt(s));
    return RGBToColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

std::string TColorToWeb(TColor c) {
    return "#" + IntToHex(Red(c), 2) + IntToHex(Green(c), 2) + IntToHex(Blue(c), 2);
}

TColor ConvCol(std::string_view s) {
    if (s.empty())
        return static_cast<TColor>(StrToInt("$000000"));
    std::string t(s);
    if (t[0] == '#')
        t[0] = '$';
    // 1-based (to, from) pairs: #RRGGBB becomes $BBGGRR.
    static constexpr std::size_t swaps[][2] = {{2, 6}, {3, 7}, {6, 2}, {7, 3}};
    for (const auto& [to, from] : swaps) {
        if (to <= s.size() && from <= s.size())
            t[to - 1] = s[from - 1];
    }
    return static_cast<TColor>(StrToInt(t));
}

bool IsInteger(std::string_view s) {
    if (s.size() > 8 || s.empty())
        return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

bool IsHex(std::string_view s) {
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
