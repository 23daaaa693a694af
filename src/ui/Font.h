#pragma once
// Fonts by size in points; the app's typeface carries the Chinese glyphs.

#include <QFont>

namespace ui {

struct Font {
    double size = 17;
    bool bold = false;

    static Font system(double size) { return Font{size, false}; }
    static Font boldSystem(double size) { return Font{size, true}; }

    QFont toQFont() const;
    // Height of a line of text in this font, in points.
    double lineHeight() const;
};

// The typeface every font uses.
const char* appFontFamily();

}  // namespace ui
