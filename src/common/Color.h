#pragma once
// Colours as the screens describe them: red, green, blue and alpha from 0 to 1.

#include <cstdint>
#include <optional>
#include <string_view>

struct Color {
    float red = 0, green = 0, blue = 0, alpha = 0;

    static constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
        return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
    }
    static constexpr Color clear() { return Color{}; }
    constexpr Color withAlpha(float a) const { return Color{red, green, blue, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A colour from a 24-bit integer 0xRRGGBB, alpha 1.
Color colorWithRGBHex(std::uint32_t hex);

// A colour from six hexadecimal digits in text, with an optional "0X" and/or "#" in front (case and surrounding
// blanks ignored). Too short or not six digits: the clear colour. No hexadecimal digit at the start: no colour.
std::optional<Color> colorWithHexString(std::string_view text);
