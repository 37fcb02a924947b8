/*
 * Turns a raw failure message into the error box's text. The bytes are checked as UTF-8 first; one
 * malformed sequence makes the whole message count as Latin-1, so the two readings are never
 * mixed. The full stop and the choices are appended afterwards.
 */
#include "FailureText.hpp"

namespace lumidrop {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 are refused as leads because they could only start overlong forms, so
            // two-byte codes need no range check below.
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + extra; a sequence cut short by the text's end fails
        // before it is read.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            out += ch;
        } else {
            // The top two bits go into the lead byte, the low six into the next: E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string asUtf8(std::string_view text) {
    return isValidUtf8(text) ? std::string(text) : latin1ToUtf8(text);
}

std::string composeFailureText(std::string_view message, const FailureSentences& sentences) {
    std::string text = asUtf8(message);
    // This view points into text, so it must not be used after the append below, which may
    // reallocate.
    const std::string_view end(text);
    const bool ended = end.ends_with('.') || end.ends_with(sentences.fullStop);
    if (!text.empty() && !ended)
        text += sentences.fullStop;
    return text + "\r\r" + sentences.okChoice + "\r" + sentences.cancelChoice;
}

} // namespace lumidrop
