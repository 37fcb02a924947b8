#include "XmlText.hpp"

namespace lumidrop {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the sequence a lead byte starts and the range its second byte must lie in
// (which rules out overlong forms, surrogates and code points above U+10FFFF); 0 for a byte
// that starts none.
struct Lead {
    std::size_t length;
    unsigned char low, high;
};

Lead leadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::string toXmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // What is kept goes over in runs, copied when a replacement or the end comes.
    std::size_t kept = 0;
    const auto replace = [&](std::size_t from, std::size_t to) {
        out.append(utf8.substr(kept, from - kept));
        out += kReplacement;
        kept = to;
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                replace(i, i + 1);
            ++i;
            continue;
        }
        const Lead lead = leadOf(b);
        std::size_t n = 1;
        char32_t c = b & (0x7F >> lead.length);
        while (n < lead.length && i + n < utf8.size()) {
            const auto t = static_cast<unsigned char>(utf8[i + n]);
            if (t < (n == 1 ? lead.low : 0x80) || t > (n == 1 ? lead.high : 0xBF))
                break;
            c = c << 6 | (t & 0x3F);
            ++n;
        }
        if (n < lead.length || lead.length == 0 || c == 0xFFFE || c == 0xFFFF)
            replace(i, i + n);
        i += n;
    }
    out.append(utf8.substr(kept));
    return out;
}

} // namespace lumidrop
