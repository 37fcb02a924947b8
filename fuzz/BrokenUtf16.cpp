/*
 * Steps through the input in two-byte units and judges each by its upper byte alone, carrying one
 * flag from a high surrogate to the unit after it.
 */
#include "BrokenUtf16.hpp"

namespace lumidrop::fuzz {

std::size_t firstLoneHighSurrogate(std::string_view bytes) {
    if (bytes.size() < 2)
        return std::string_view::npos;
    const std::string_view start = bytes.substr(0, 2);
    int high; // which byte of a unit holds its upper half
    if (start == "\xFE\xFF" || start[0] == '\0')
        high = 0;
    else if (start == "\xFF\xFE" || start[1] == '\0')
        high = 1;
    else
        return std::string_view::npos;
    const auto upper = [&](std::size_t unit) {
        return static_cast<unsigned char>(bytes[unit + high]);
    };
    bool wantLow = false;
    for (std::size_t unit = 0; unit + 1 < bytes.size(); unit += 2) {
        const unsigned u = upper(unit);
        // The offset is that of the high surrogate, one unit back: FE FF D8 00 00 41 fails at unit
        // 4 and gives 2.
        if (wantLow && (u < 0xDC || u > 0xDF))
            return unit - 2;
        wantLow = !wantLow && u >= 0xD8 && u <= 0xDB;
    }
    return std::string_view::npos;
}

} // namespace lumidrop::fuzz
