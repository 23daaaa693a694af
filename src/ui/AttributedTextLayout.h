#pragma once
// Lines of an attributed text in a font: where each line goes, how much room the text takes, and drawing it with its
// colour ranges over a default colour.

#include <memory>

#include <QPointF>

#include "common/AttributedText.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

class QPainter;
class QTextLayout;

namespace ui {

class AttributedTextLayout {
public:
    // `width` 0 breaks lines only at line breaks; otherwise lines also wrap at that width.
    AttributedTextLayout(const AttributedText& text, const Font& font, double width);
    ~AttributedTextLayout();

    Size size() const { return size_; }
    void draw(QPainter& painter, QPointF origin, Color defaultColor) const;

private:
    std::unique_ptr<QTextLayout> layout_;
    Size size_;
};

}  // namespace ui
