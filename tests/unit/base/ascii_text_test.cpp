// The digit values and case rules protocol and file code share.
#include <gtest/gtest.h>

#include "text/ascii.h"

namespace {

using namespace orvex::text;

TEST(AsciiText, DigitValuesOfEachBase) {
    struct Case {
        char32_t c;
        int hex, base62, base36;
    };
    const Case cases[] = {
        {'0', 0, 0, 0},          {'9', 9, 9, 9},          {'A', 10, 10, 10}, {'F', 15, 15, 15},
        {'a', 10, 36, 10},       {'f', 15, 41, 15},       {'G', -1, 16, 16}, {'g', -1, 42, 16},
        {'Z', -1, 35, 35},       {'z', -1, 61, 35},       {'/', -1, -1, -1}, {':', -1, -1, -1},
        {'@', -1, -1, -1},       {'[', -1, -1, -1},       {'`', -1, -1, -1}, {'{', -1, -1, -1},
        {U'\u00C4', -1, -1, -1}, {U'\uFF10', -1, -1, -1},  // Ä and a full-width zero are no digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(hexValue(c.c), c.hex);
        EXPECT_EQ(base62Value(c.c), c.base62);
        EXPECT_EQ(base36Value(c.c), c.base36);
    }
    // A byte above 0x7F read as a signed char is no digit either.
    EXPECT_EQ(hexValue(static_cast<char>(0xB0)), -1);
}

TEST(AsciiText, CaseIsFoldedForAsciiLettersOnly) {
    EXPECT_TRUE(equalIgnoringCase("COM1", "com1"));
    EXPECT_FALSE(equalIgnoringCase("COM1", "COM"));
    // Bytes of Windows-1252 letters are left as they are whatever the locale.
    EXPECT_FALSE(equalIgnoringCase("\xC4", "\xE4"));
    EXPECT_EQ(lowerAscii(std::string_view("Datei.MKR \xC4")), "datei.mkr \xC4");
    EXPECT_TRUE(startsWithIgnoringCase("Prefix1", "PREFIX"));
    EXPECT_FALSE(startsWithIgnoringCase("Pre", "PREFIX"));
    EXPECT_TRUE(startsWithIgnoringCase("anything", ""));
}

}  // namespace
