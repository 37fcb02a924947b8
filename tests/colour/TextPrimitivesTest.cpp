/*
 * Checks upper-casing, integer formatting and the strict integer reader, strToInt. The reader's
 * rules are a table of cases, and one parameterised test runs each as a test of its own, expecting
 * either a value or a ConvertError that quotes the text.
 */
#include "TextPrimitives.hpp"
#include "ConvertError.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace lumidrop;

TEST(UpperCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(upperCase("abc-xyz#09"), "ABC-XYZ#09");
    EXPECT_EQ(upperCase("ÄäÉé"), "ÄäÉé"); // bytes outside a-z stay as they are
    EXPECT_EQ(upperCase(""), "");
}

TEST(IntToHex, PadsButNeverCuts) {
    EXPECT_EQ(intToHex(0, 2), "00");
    EXPECT_EQ(intToHex(10, 2), "0A");
    EXPECT_EQ(intToHex(255, 2), "FF");
    // The width is a minimum: 0x1234 keeps its four digits at width 2, and zero still gives one
    // digit at width 0.
    EXPECT_EQ(intToHex(0x1234, 2), "1234");
    EXPECT_EQ(intToHex(7, 0), "7");
    EXPECT_EQ(intToHex(0, 0), "0");
    EXPECT_EQ(intToHex(0xFFFFFFFFu, 4), "FFFFFFFF");
}

TEST(IntToStr, SignAndNoLeadingZeros) {
    EXPECT_EQ(intToStr(0), "0");
    EXPECT_EQ(intToStr(16777215), "16777215");
    EXPECT_EQ(intToStr(-42), "-42");
    // The minus applies to 2147483648, which does not fit a 32-bit int, so the LL suffix fixes the
    // literal's type on every platform.
    EXPECT_EQ(intToStr(-2147483648LL), "-2147483648");
}

struct StrToIntCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> expected; // nullopt: must raise ConvertError
};

// A failing case names itself and its text instead of GoogleTest's dump of the bytes.
void PrintTo(const StrToIntCase& c, std::ostream* os) {
    *os << c.name << ": ";
    // The 33-digit binary text still prints whole, while the 255 and 256 character cases show only
    // their length.
    if (c.text.size() <= 40)
        *os << '"' << c.text << '"';
    else
        *os << c.text.size() << " characters";
}

class StrToIntRules : public ::testing::TestWithParam<StrToIntCase> {};

TEST_P(StrToIntRules, ReadsOrRejects) {
    const auto& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(strToInt(c.text), *c.expected) << c.name;
    } else {
        try {
            strToInt(c.text);
            // Reached only when strToInt returned; without this line a wrongly accepted text would
            // pass.
            ADD_FAILURE() << c.name << ": \"" << c.text << "\" was accepted";
        } catch (const ConvertError& e) {
            // The message must repeat the text unchanged, leading and trailing blanks included.
            EXPECT_EQ(std::string(e.what()), "\"" + c.text + "\" is an invalid integer") << c.name;
        }
    }
}

// Decimal must fit a signed 32-bit integer, while hexadecimal, binary and octal may fill all 32
// bits and are then read as two's complement: $FFFFFFFF is -1, and so -$FFFFFFFF is 1. The limit
// is on the value, not on the digits, so leading zeros are free up to 255 characters in all; at
// 256 even a text worth 7 is rejected. Blanks may stand only before the sign, and the sign before
// the prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntRules,
    ::testing::Values(
        StrToIntCase{"decimal", "12", 12}, StrToIntCase{"zero", "0", 0},
        StrToIntCase{"leading spaces", "  12", 12}, StrToIntCase{"leading tab", "\t12", 12},
        StrToIntCase{"mixed blanks then sign", " \t-7", -7},
        StrToIntCase{"trailing space", "12 ", std::nullopt},
        StrToIntCase{"inner space", "1 2", std::nullopt},
        StrToIntCase{"space after sign", "- 1", std::nullopt},
        StrToIntCase{"empty", "", std::nullopt}, StrToIntCase{"blanks only", "  ", std::nullopt},
        StrToIntCase{"sign only", "-", std::nullopt}, StrToIntCase{"plus", "+5", 5},
        StrToIntCase{"two signs", "+-5", std::nullopt}, StrToIntCase{"dollar", "$FF", 255},
        StrToIntCase{"x", "x1F", 31}, StrToIntCase{"X", "X1f", 31}, StrToIntCase{"0x", "0x10", 16},
        StrToIntCase{"0X", "0X10", 16}, StrToIntCase{"prefix only", "$", std::nullopt},
        StrToIntCase{"0x only", "0x", std::nullopt}, StrToIntCase{"negative hex", "-$10", -16},
        StrToIntCase{"binary", "%101", 5}, StrToIntCase{"binary bad digit", "%102", std::nullopt},
        StrToIntCase{"hex then space", "$ ", std::nullopt},
        StrToIntCase{"hex then minus", "$-", std::nullopt},
        StrToIntCase{"lower-case hex", "$abcdef", 11259375},
        StrToIntCase{"lower-case past f", "$1g", std::nullopt},
        StrToIntCase{"hex eight mixed digits", "$89ABCDEF", -1985229329},
        StrToIntCase{"binary then space", "%1 ", std::nullopt},
        StrToIntCase{"binary 32 mixed digits", "%10011010101111001101111011110001", -1698898191},
        StrToIntCase{"octal", "&17", 15}, StrToIntCase{"octal bad digit", "&8", std::nullopt},
        StrToIntCase{"octal then dot", "&7.", std::nullopt},
        StrToIntCase{"octal eleven mixed digits", "&12345670123", 1402433619},
        StrToIntCase{"decimal ten digits", "1234567890", 1234567890},
        StrToIntCase{"leading zeros", "000255", 255},
        StrToIntCase{"hex leading zeros", "$000000", 0},
        StrToIntCase{"hex digits in decimal", "1F", std::nullopt},
        StrToIntCase{"decimal max", "2147483647", 2147483647},
        StrToIntCase{"decimal max plus one", "2147483648", std::nullopt},
        StrToIntCase{"decimal min", "-2147483648", INT32_MIN},
        StrToIntCase{"decimal min minus one", "-2147483649", std::nullopt},
        StrToIntCase{"decimal max with zeros", "0002147483647", 2147483647},
        StrToIntCase{"hex all ones is -1", "$FFFFFFFF", -1},
        StrToIntCase{"hex sign bit", "$80000000", INT32_MIN},
        StrToIntCase{"hex too large", "$100000000", std::nullopt},
        StrToIntCase{"binary 32 ones", "%11111111111111111111111111111111", -1},
        StrToIntCase{"binary 33 digits", "%100000000000000000000000000000000", std::nullopt},
        StrToIntCase{"octal max", "&37777777777", -1},
        StrToIntCase{"octal too large", "&40000000000", std::nullopt},
        StrToIntCase{"negated hex all ones", "-$FFFFFFFF", 1},
        StrToIntCase{"web code is no integer", "#FF6600", std::nullopt},
        StrToIntCase{"decimal point", "1.0", std::nullopt},
        StrToIntCase{"255 characters", std::string(254, '0') + "7", 7},
        StrToIntCase{"256 characters", std::string(255, '0') + "7", std::nullopt}),
    [](const auto& info) {
        // GoogleTest allows only ASCII letters, digits and underscores here and needs each name to
        // be unique. "0x only" becomes 0x_only, so two case names that differ only in blanks or
        // punctuation would collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });
