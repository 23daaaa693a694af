#pragma once
// A text with colour ranges and line spacing, as a label draws it. Ranges count UTF-16 code units (see Utf16.h), so
// they read the same as the handset's, Chinese characters and all.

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

struct AttributedText {
    std::string text;  // UTF-8
    std::vector<ColorRange> colors;
    double lineSpacing = 0;  // points added between two lines
};
