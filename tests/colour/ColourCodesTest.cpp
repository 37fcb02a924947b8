/*
 * Checks the conversions between a packed colour, its web code and its decimal text, and the two
 * validators for those texts. A table of named colours is taken through every form in both
 * directions. Tests of single functions then pin down the edge cases: oversized bytes, short or
 * overlong text, and the exact message of a failed conversion. A last test runs all 24-bit colours
 * through both text forms on several threads.
 */
#include "ColourCodes.hpp"
#include "ConvertError.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace lumidrop;

namespace {

// The packed value has red in its low byte, while both texts have red first: orange (255, 102, 0)
// is 0x0066FF packed, but "#FF6600" and 16737792, which is 0xFF6600.
struct NamedColour {
    const char* name;
    unsigned r, g, b;
    Colour color;
    const char* web;
    const char* dec;
};

constexpr NamedColour kColours[] = {
    {"black", 0, 0, 0, 0x000000, "#000000", "0"},
    {"white", 255, 255, 255, 0xFFFFFF, "#FFFFFF", "16777215"},
    {"red", 255, 0, 0, 0x0000FF, "#FF0000", "16711680"},
    {"green", 0, 255, 0, 0x00FF00, "#00FF00", "65280"},
    {"blue", 0, 0, 255, 0xFF0000, "#0000FF", "255"},
    {"orange", 255, 102, 0, 0x0066FF, "#FF6600", "16737792"},
};

} // namespace

TEST(ColourTable, EveryFormOfTheNamedColoursAgrees) {
    for (const auto& c : kColours) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rgbToColour(c.r, c.g, c.b), c.color);
        EXPECT_EQ(colourToWebCode(c.color), c.web);
        EXPECT_EQ(colourToDecimal(c.color), c.dec);
        EXPECT_EQ(webCodeToColour(c.web), c.color);
        EXPECT_EQ(decimalToColour(c.dec), c.color);
        EXPECT_EQ(red(c.color), c.r);
        EXPECT_EQ(green(c.color), c.g);
        EXPECT_EQ(blue(c.color), c.b);
    }
}

// 257 and 514 wrap to 1 and 2 instead of spilling into the neighbouring channel; the readers
// likewise ignore the top byte, here 0xAB.
TEST(Channels, RgbToColourTakesBytesModulo256) {
    EXPECT_EQ(rgbToColour(256 + 1, 512 + 2, 3), rgbToColour(1, 2, 3));
    EXPECT_EQ(red(0xAB123456u), 0x56);
    EXPECT_EQ(green(0xAB123456u), 0x34);
    EXPECT_EQ(blue(0xAB123456u), 0x12);
}

TEST(HexToInt, ReadsWithoutRejecting) {
    EXPECT_EQ(hexToInt("ff"), 255u);
    EXPECT_EQ(hexToInt(""), 0u);
    EXPECT_EQ(hexToInt("FF6600"), 0xFF6600u);
    EXPECT_EQ(hexToInt("G"), 16u);    // spills into the next digit
    EXPECT_EQ(hexToInt("1G"), 0x10u); // 1<<4 OR 16: the spilled bit lands on the "1"
    // 0x20 OR 0x10 is what a sum would give too; only the "1G" case, where a sum would be 0x20,
    // tells the two apart.
    EXPECT_EQ(hexToInt("2G"), 0x30u);
    EXPECT_EQ(hexToInt("123456789"), 0x23456789u); // digits past the 8th drop out
    EXPECT_EQ(hexToInt("200000000"), 0u);          // the 9th digit from the right, all of it
}

TEST(DecToTColor, LeadingZerosAndHighBits) {
    EXPECT_EQ(decimalToColour("00255"), 0xFF0000u);
    EXPECT_EQ(decimalToColour("16711680"), 0x0000FFu);
    EXPECT_EQ(decimalToColour("16777216"), 0u); // bits 24-31 of the value are dropped
}

// Counting from 1, characters 2-3 trade places with 6-7 and a leading "#" becomes "$", which marks
// hex: "#ff6600" reads as $0066ff, or 26367.
TEST(ConvCol, StoredTextForms) {
    EXPECT_EQ(webCodeToColour(""), 0u);
    EXPECT_EQ(webCodeToColour("#ff6600"), 26367u);
    EXPECT_EQ(webCodeToColour("#FF6600"), 26367u);
    // A first character other than "#" stays, and the rearranged digits read as decimal.
    EXPECT_EQ(webCodeToColour("1234567"), 1674523u);
    // The tail after position 7 is kept.
    EXPECT_EQ(webCodeToColour("#FF6600AA"), 0x0066FFAAu);
}

// In "#12345" position 2 trades with 6, but 3 has no partner at 7 and stays, giving $52341.
TEST(ConvCol, ShortTextSwapsOnlyPositionsInsideIt) {
    EXPECT_EQ(webCodeToColour("#12"), 0x12u);
    EXPECT_EQ(webCodeToColour("#123"), 0x123u);
    EXPECT_EQ(webCodeToColour("#12345"), 0x52341u);
    EXPECT_EQ(webCodeToColour("7"), 7u);
}

TEST(ConvCol, UnreadableTextNamesTheRearrangedText) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"#12345G", "\"$5G3412\" is an invalid integer"},
        {"#", "\"$\" is an invalid integer"},
        {"#GGGGGG", "\"$GGGGGG\" is an invalid integer"},
        {"red", "\"red\" is an invalid integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            webCodeToColour(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Validators, IsHexAndIsInteger) {
    struct Case {
        const char* text;
        bool hex;
        bool integer;
    };
    const Case cases[] = {
        {"#FF6600", true, false},  {"#ff6600", false, false},  {"#FF660", false, false},
        {"FF66000", false, false}, {"#FF66000", false, false}, {"#FF660G", false, false},
        {"", false, false},        {"00000000", false, true},  {"123456789", false, false},
        {"16777215", false, true}, {"-1", false, false},       {" 1", false, false},
        {"1.0", false, false},     {"0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isHex(c.text), c.hex);
        EXPECT_EQ(isInteger(c.text), c.integer);
    }
}

// Every 24-bit colour survives both text forms, and the top byte never matters.
TEST(ColourCodes, ExhaustiveRoundTrips) {
    // One past the last colour, so it also serves as the "no failure" value of firstFailure.
    constexpr Colour kColours = 0x1000000;
    // hardware_concurrency may return 0, hence the lower bound of one worker.
    const unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<Colour> firstFailure{kColours};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        // w is captured by value because the loop goes on changing it; the rest is by reference
        // and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            for (Colour c = w; c < kColours; c += workers) {
                const std::string web = colourToWebCode(c);
                const std::string dec = colourToDecimal(c);
                if (webCodeToColour(web) != c || decimalToColour(dec) != c || !isHex(web) ||
                    !isInteger(dec) || colourToWebCode(c | 0xFF000000u) != web ||
                    colourToDecimal(c | 0x5A000000u) != dec) {
                    Colour seen = firstFailure.load();
                    // Keeps the lowest failure: a failed exchange reloads seen, and the loop ends
                    // once the stored colour is no higher than c.
                    while (c < seen && !firstFailure.compare_exchange_weak(seen, c)) {
                    }
                    // Later colours of this worker are higher and could not lower the result.
                    return;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(firstFailure.load(), kColours) << "first colour that does not round-trip";
    EXPECT_EQ(colourToDecimal(0xFFFFFFFFu), "16777215");
}
