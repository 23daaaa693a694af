#pragma once
// A text with colour ranges, kerning ranges and line spacing, as a label draws it. Ranges count UTF-16 code units (see
// Utf16.h), so they read the same as the handset's, Chinese characters and all.

#include <cstddef>
#include <string>
#include <vector>

#include "common/Color.h"

struct ColorRange {
    std::size_t location = 0;
    std::size_t length = 0;
    Color color;
    friend bool operator==(const ColorRange&, const ColorRange&) = default;
};

// Extra space after each character of the range, in points.
struct KernRange {
    std::size_t location = 0;
    std::size_t length = 0;
    double kern = 0;
    friend bool operator==(const KernRange&, const KernRange&) = default;
};

struct AttributedText {
    std::string text;  // UTF-8
    std::vector<ColorRange> colors;
    double lineSpacing = 0;  // points added between two lines
    std::vector<KernRange> kerns;
};
