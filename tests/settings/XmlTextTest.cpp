/*
 * Runs byte strings through toXmlText and compares the result exactly: valid UTF-8 that XML can
 * hold stays unchanged, and the rest becomes U+FFFD.
 */
#include "XmlText.hpp"

#include <gtest/gtest.h>

using lumidrop::toXmlText;

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

TEST(XmlText, KeepsWhatXmlHoldsAndReplacesTheRest) {
    // The number of replacements matters. A sequence that starts validly but is cut short gives
    // one, so E2 9C before x is a single mark. Bytes that can never form a character give one
    // each: E0 80 80 gives three. The C0 row passes its length, 5, because it contains a zero
    // byte.
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain and escapable", "#FF6600 \"&<>'", "#FF6600 \"&<>'"},
        {"tab, line feed, carriage return", "\t\n\r", "\t\n\r"},
        {"DEL and C1 controls are XML characters", "\x7F\xC2\x85", "\x7F\xC2\x85"},
        {"every length of sequence", "\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         "\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"U+FFFD itself", R, R},
        {"C0 controls", std::string("a\0b\x01\x1F", 5), "a" + R + "b" + R + R},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", R + R},
        {"last and first lead byte of each range",
         "\xDF\xBF\xE1\x80\x80\xF1\x80\x80\x80\xF3\xBF\xBF\xBF",
         "\xDF\xBF\xE1\x80\x80\xF1\x80\x80\x80\xF3\xBF\xBF\xBF"},
        {"stray continuation bytes", "\x80\xBFx", R + R + "x"},
        {"continuation byte after a whole character", "\xC3\xA9\x80", "\xC3\xA9" + R},
        {"overlong forms", "\xC0\x80\xE0\x80\x80", R + R + R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"cut short, then text", "\xE2\x9Cx\xF0\x9F\x98", R + "x" + R},
        {"bytes that start nothing", "\xF5\xFE\xFF", R + R + R},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toXmlText(c.in), c.out) << c.name;
}
