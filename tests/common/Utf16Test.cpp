// Positions in UTF-8 texts counted in UTF-16 units, as the handset's strings count them.
#include <gtest/gtest.h>

#include "common/Utf16.h"

TEST(Utf16, LengthsAndOffsetsCountUtf16Units) {
    struct Case {
        const char* text;
        std::size_t length;
        std::size_t index;
        std::optional<std::size_t> offset;
    };
    const Case cases[] = {
        {"", 0, 0, 0},         {"", 0, 1, std::nullopt}, {"2026", 4, 4, 4}, {"2026", 4, 5, std::nullopt},
        {"2026年12", 7, 5, 7},  // after the three bytes of 年
        {"a😀b", 4, 1, 1},       // before the emoji
        {"a😀b", 4, 2, 5},       // inside its surrogate pair: after the whole character
        {"a😀b", 4, 3, 5},       // after it
        {"a😀b", 4, 4, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::utf16Length(c.text), c.length) << c.text;
        EXPECT_EQ(text::utf8Offset(c.text, c.index), c.offset) << c.text << " @" << c.index;
    }
}
