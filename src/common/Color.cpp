/*
 * Makes colours from a packed 0xRRGGBB value, or from six hex digits written as text. The text is
 * trimmed, upper-cased and stripped of a "0X" or "#" before it is scanned.
 */
#include "common/Color.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

// Each byte is divided by 255 and alpha is 1; bits above the lowest 24 are ignored. For example,
// 0xFF8000 gives (1, about 0.502, 0, 1).
Color colorWithRGBHex(std::uint32_t hex) {
    return Color{static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

namespace {

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

bool isBlank(char16_t c) {
    return u_isUWhiteSpace(c);
}

// A hexadecimal scanner: skips leading blanks and an optional "0x", then reads the longest run of hexadecimal
// digits; fails when there is none.
std::optional<std::uint32_t> scanHex(const icu::UnicodeString& s) {
    int32_t i = 0;
    while (i < s.length() && isBlank(s.charAt(i))) ++i;
    // The "0x" is skipped only when a hex digit follows it, so "0x" alone reads as 0.
    if (i + 2 < s.length() && s.charAt(i) == u'0' && (s.charAt(i + 1) == u'x' || s.charAt(i + 1) == u'X') &&
        hexValue(s.charAt(i + 2)) >= 0)
        i += 2;
    std::uint32_t value = 0;
    int digits = 0;
    for (; i < s.length() && hexValue(s.charAt(i)) >= 0; ++i, ++digits) value = value * 16 + hexValue(s.charAt(i));
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Color> colorWithHexString(std::string_view text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    int32_t start = 0, end = s.length();
    while (start < end && isBlank(s.charAt(start))) ++start;
    while (end > start && isBlank(s.charAt(end - 1))) --end;
    s = icu::UnicodeString(s, start, end - start);
    s.toUpper(icu::Locale::getRoot());

    // Wrong lengths give the clear colour, while six characters whose first is not a hex digit
    // give nothing: "#GGGGGG" gives nothing and "#FFF" gives clear.
    if (s.length() < 6) return Color::clear();
    if (s.startsWith(u"0X")) s.remove(0, 2);
    if (s.startsWith(u"#")) s.remove(0, 1);
    if (s.length() != 6) return Color::clear();
    auto value = scanHex(s);
    if (!value) return std::nullopt;
    return colorWithRGBHex(*value);
}
