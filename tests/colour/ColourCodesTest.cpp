#include "colour/ColourCodes.hpp"
#include "colour/EConvertError.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace lumidrop;

namespace {

struct NamedColour {
    const char* name;
    unsigned r, g, b;
    TColor color;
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
        EXPECT_EQ(RGBToColor(c.r, c.g, c.b), c.color);
        EXPECT_EQ(MyRGBToColor(c.r, c.g, c.b), c.color);
        EXPECT_EQ(TColorToWeb(c.color), c.web);
        EXPECT_EQ(TColorToDec(c.color), c.dec);
        EXPECT_EQ(ConvCol(c.web), c.color);
        EXPECT_EQ(DecToTColor(c.dec), c.color);
        std::int32_t r = -1, g = -1, b = -1;
        MyColorToRGB(c.color, r, g, b);
        EXPECT_EQ(r, static_cast<int>(c.r));
        EXPECT_EQ(g, static_cast<int>(c.g));
        EXPECT_EQ(b, static_cast<int>(c.b));
    }
}

TEST(Channels, RGBToColorTakesBytesModulo256) {
    EXPECT_EQ(RGBToColor(256 + 1, 512 + 2, 3), RGBToColor(1, 2, 3));
    std::uint8_t r = 0, g = 0, b = 0;
    RedGreenBlue(0xAB123456u, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
}

TEST(HexToInt, ReadsWithoutRejecting) {
    EXPECT_EQ(HexToInt("ff"), 255u);
    EXPECT_EQ(HexToInt(""), 0u);
    EXPECT_EQ(HexToInt("FF6600"), 0xFF6600u);
    EXPECT_EQ(HexToInt("G"), 16u);    // spills into the next digit
    EXPECT_EQ(HexToInt("1G"), 0x10u); // 1<<4 OR 16: the spilled bit lands on the "1"
    EXPECT_EQ(HexToInt("2G"), 0x30u);
    EXPECT_EQ(HexToInt("123456789"), 0x23456789u); // digits past the 8th drop out
}

TEST(DecToTColor, LeadingZerosAndHighBits) {
    EXPECT_EQ(DecToTColor("00255"), 0xFF0000u);
    EXPECT_EQ(DecToTColor("16711680"), 0x0000FFu);
    EXPECT_EQ(DecToTColor("16777216"), 0u); // bits 24-31 of the value are dropped
}

TEST(ConvCol, StoredTextForms) {
    EXPECT_EQ(ConvCol(""), 0u);
    EXPECT_EQ(ConvCol("#ff6600"), 26367u);
    EXPECT_EQ(ConvCol("#FF6600"), 26367u);
    // A first character other than "#" stays, and the rearranged digits read as decimal.
    EXPECT_EQ(ConvCol("1234567"), 1674523u);
    // The tail after position 7 is kept.
    EXPECT_EQ(ConvCol("#FF6600AA"), 0x0066FFAAu);
}

TEST(ConvCol, ShortTextSwapsOnlyPositionsInsideIt) {
    EXPECT_EQ(ConvCol("#12"), 0x12u);
    EXPECT_EQ(ConvCol("#123"), 0x123u);
    EXPECT_EQ(ConvCol("#12345"), 0x52341u);
    EXPECT_EQ(ConvCol("7"), 7u);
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
            ConvCol(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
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
        {"#FF6600", true, false}, {"#ff6600", false, false}, {"#FF660", false, false},
        {"FF66000", false, false}, {"#FF66000", false, false}, {"#FF660G", false, false},
        {"", false, false}, {"00000000", false, true}, {"123456789", false, false},
        {"16777215", false, true}, {"-1", false, false}, {" 1", false, false},
        {"1.0", false, false}, {"0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsHex(c.text), c.hex);
        EXPECT_EQ(IsInteger(c.text), c.integer);
    }
}

// Every 24-bit colour survives both text forms, and the top byte never matters.
TEST(ColourCodes, ExhaustiveRoundTrips) {
    constexpr TColor kColours = 0x1000000;
    const unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<TColor> firstFailure{kColours};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (TColor c = w; c < kColours; c += workers) {
                const std::string web = TColorToWeb(c);
                const std::string dec = TColorToDec(c);
                if (ConvCol(web) != c || DecToTColor(dec) != c || !IsHex(web) || !IsInteger(dec) ||
                    TColorToWeb(c | 0xFF000000u) != web || TColorToDec(c | 0x5A000000u) != dec) {
                    TColor seen = firstFailure.load();
                    while (c < seen && !firstFailure.compare_exchange_weak(seen, c)) {
                    }
                    return;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(firstFailure.load(), kColours) << "first colour that does not round-trip";
    EXPECT_EQ(TColorToDec(0xFFFFFFFFu), "16777215");
}
