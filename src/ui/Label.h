#pragma once
// A text label: one line by default (cut with "..." at the end), or wrapped over several lines. An attributed text
// (colour ranges, line spacing) takes the place of the plain text until a plain text is set again. A label keeps only
// the visible start of a text (common/VisibleText.h): a text from outside may run to megabytes.

#include <optional>
#include <string>

#include "common/AttributedText.h"
#include "common/Palette.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ui {

enum class TextAlignment { Left, Center, Right };

class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const std::string& text, QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setAttributedText(const AttributedText& text);
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    void setFont(const Font& font);
    const Font& font() const { return font_; }
    void setTextColor(Color color);
    Color textColor() const { return textColor_; }
    void setTextAlignment(TextAlignment alignment);
    TextAlignment textAlignment() const { return alignment_; }
    // 1 (the default) keeps one line; 0 wraps over as many lines as needed.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return lines_; }
    // Wrapping lines break between words (the default), or anywhere: a long code or number keeps to the width.
    void setWrapsAnywhere(bool anywhere);

    // The size the text needs, at most `limit` wide.
    Size sizeThatFits(Size limit) const;
    void sizeToFit();

    // Spreads the text over the label's width: the gap left beside the text is shared out as extra space after
    // each character but the last, so the text runs from the left edge to the right edge. A text of fewer than two
    // characters (UTF-16 code units) is left as it is.
    void changeAlignmentRightandLeft();

    void drawContent(QPainter& painter) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int wrapFlag() const;
    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::system(17);
    Color textColor_ = palette::black;
    TextAlignment alignment_ = TextAlignment::Left;
    bool wrapsAnywhere_ = false;
    int lines_ = 1;
};

Qt::Alignment toQtAlignment(TextAlignment alignment);

}  // namespace ui
