// Positions in UTF-8 texts counted in UTF-16 units, as the handset's strings count them.
// And the visible start of a long text.
#include <gtest/gtest.h>

#include "common/Utf16.h"
#include "common/VisibleText.h"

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

TEST(VisibleText, ALongTextIsCutToItsVisibleStartWithoutCuttingACharacter) {
    const struct {
        std::string text;
        std::size_t units;
        std::string visible;
    } cases[] = {
        {"short", 8, "short"},
        {"年年年年年", 3, "年年年"},  // fewer bytes than its length in bytes
        {"ab😀c", 3, "ab😀"},           // a surrogate pair is not split
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text::visiblePart(c.text, c.units), c.visible) << c.text;
    const std::string huge(10 << 20, 'W');
    EXPECT_EQ(text::visiblePart(huge).size(), text::kMostVisibleCharacters);
}
