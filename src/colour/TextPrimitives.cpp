/*
 * Turns integers into text and back without consulting a locale. strToInt makes one pass from left
 * to right: blanks, sign, base prefix, then digits, with one index carried through the steps, so
 * their order fixes the accepted syntax. Every rejection throws a ConvertError built from the full
 * input.
 */
#include "TextPrimitives.hpp"

#include "ConvertError.hpp"

namespace lumidrop {

std::string upperCase(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

std::string intToHex(std::uint32_t value, int width) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Digits come out lowest first, hence the insertion at the front; the body runs once even for
    // 0, which gives "0".
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (width < 1)
        width = 1;
    if (out.size() < static_cast<std::size_t>(width))
        out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

std::string intToStr(std::int64_t value) {
    return std::to_string(value);
}

namespace {

int digitValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    // Larger than any base used here, so strToInt's digit check rejects the character.
    return 99;
}

} // namespace

std::int32_t strToInt(std::string_view s) {
    const auto fail = [&]() { return ConvertError(std::string(s)); };
    if (s.size() >= 256)
        throw fail();

    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }

    unsigned base = 10;
    if (i < s.size()) {
        switch (s[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        // A zero without x after it stays in place as a decimal digit: "010" reads as 10, not as
        // octal.
        case '0':
            if (i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            break;
        default:
            break;
        }
    }

    // Nothing after the sign or the prefix is no number.
    if (i >= s.size())
        throw fail();
    // Stops before the last character, so "000" still leaves one digit to read.
    while (i + 1 < s.size() && s[i] == '0')
        ++i;

    // The negative decimal limit is one higher to admit -2147483648; other bases may fill all 32
    // bits.
    const std::uint64_t limit =
        base == 10 ? (negative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int digit = digitValue(s[i]);
        if (digit >= static_cast<int>(base))
            throw fail();
        // The limit is tested after each digit, so value stays within 32 bits between rounds and
        // this product cannot overflow 64.
        value = value * base + static_cast<unsigned>(digit);
        if (value > limit)
            throw fail();
    }

    if (base == 10)
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                                  : static_cast<std::int64_t>(value));
    // Negation is done unsigned, where wrapping is defined: "$FFFFFFFF" and "-$1" both give -1.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

} // namespace lumidrop
