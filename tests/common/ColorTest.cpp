/*
 * Checks the two colour helpers: colorWithRGBHex takes an integer, and colorWithHexString takes
 * text whose prefixes, surrounding spaces, lengths and digits vary. describe turns each result
 * into "none" when there is no colour, "clear" when alpha is zero, or else the channels rounded to
 * 0–255.
 */
#include <gtest/gtest.h>

#include "common/Color.h"

namespace {

std::string describe(const std::optional<Color>& c) {
    if (!c) return "none";
    if (c->alpha == 0) return "clear";
    // Channels are fractions of one, and adding 0.5 before truncating rounds them: a channel of
    // 19/255 gives 19.5, which becomes 19.
    return std::to_string(static_cast<int>(c->red * 255 + 0.5f)) + "," +
           std::to_string(static_cast<int>(c->green * 255 + 0.5f)) + "," +
           std::to_string(static_cast<int>(c->blue * 255 + 0.5f));
}

}  // namespace

TEST(Color, FromRGBHex) {
    EXPECT_EQ(describe(colorWithRGBHex(0x136fb6)), "19,111,182");
    EXPECT_EQ(describe(colorWithRGBHex(0xFF000000u | 0x0d315f)), "13,49,95") << "bits above 24 are ignored";
    // A colour built from an integer is opaque, even from zero.
    EXPECT_EQ(colorWithRGBHex(0).alpha, 1.0f);
}

TEST(Color, FromHexString) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"#136fb6", "19,111,182"},    {"136fb6", "19,111,182"},
        {" 0X136FB6 ", "19,111,182"}, {"\n#136FB6\t", "19,111,182"},
        {"#12345", "clear"},          {"12345", "clear"},
        {"#1234567", "clear"},        {"", "clear"},
        {"GGGGGG", "none"},           {"12GG56", "0,0,18"},
        {"0X#123456", "18,52,86"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(colorWithHexString(c.text)), c.expected) << c.text;
}
