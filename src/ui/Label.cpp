/*
 * Shows a plain or attributed text, cut to its visible part on every set, either on one line with
 * elision or wrapped. Setters store a value and request a repaint. setText drops any attributed
 * text, while setAttributedText keeps the plain and attributed strings in step. sizeThatFits and
 * drawContent follow the same three branches (attributed, one line, wrapped), so measuring and
 * drawing agree on how the text is laid out.
 */
#include "ui/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <limits>

#include "common/VisibleText.h"
#include "ui/AttributedTextLayout.h"
#include "ui/Qt.h"

namespace ui {
namespace {

// What of a text is laid out: a text from outside may be far longer than a screen can show.
QString visible(const std::string& text) {
    const std::string_view part = text::visiblePart(text);
    // Converts with the explicit byte length of the view rather than relying on a terminating
    // zero.
    return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
}

}  // namespace

Qt::Alignment toQtAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return Qt::AlignHCenter;
        case TextAlignment::Right: return Qt::AlignRight;
        case TextAlignment::Left: break;
    }
    // Left, and any value the switch does not name, ends in left alignment.
    return Qt::AlignLeft;
}

Label::Label(QWidget* parent) : View(parent) {}

Label::Label(const std::string& text, QWidget* parent) : View(parent), text_(text::visiblePart(text)) {}

void Label::setText(const std::string& text) {
    text_ = text::visiblePart(text);
    attributed_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedText& text) {
    text_ = text::visiblePart(text.text);
    attributed_ = text;
    // The stored copy carries the trimmed string, so text() and the attributed text hold the same
    // characters.
    attributed_->text = text_;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    lines_ = lines;
    setNeedsDisplay();
}

int Label::wrapFlag() const {
    return wrapsAnywhere_ ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

void Label::setWrapsAnywhere(bool anywhere) {
    wrapsAnywhere_ = anywhere;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size limit) const {
    // An attributed text is measured with the same layout drawContent uses; a one-line label
    // passes width 0 instead of the limit.
    if (attributed_) return AttributedTextLayout(*attributed_, font_, lines_ == 1 ? 0 : limit.width).size();
    const QFontMetricsF metrics(font_.toQFont());
    const QString text = visible(text_);
    // One line ignores the limit: the full advance comes back even when it is wider.
    if (lines_ == 1) return Size{metrics.horizontalAdvance(text), metrics.height()};
    // A limit of 0 or less measures in a box 1e6 wide, so lines break only where the text itself
    // breaks.
    const double width = limit.width > 0 ? limit.width : 1e6;
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e6), wrapFlag(), text);
    return Size{r.width(), r.height()};
}

void Label::sizeToFit() {
    // The current width serves as the wrap limit and the origin stays put; the height passed in is
    // never read by sizeThatFits.
    const Size s = sizeThatFits(Size{frame().width, 0});
    setFrame(Rect{frame().x, frame().y, s.width, s.height});
}

void Label::changeAlignmentRightandLeft() {
    const QString text = visible(text_);
    const auto n = text.size();
    if (n < 2) return;
    const double width = frame().width;
    // Measured as the text would wrap inside the label: a text wider than the label gets no negative spacing.
    const QRectF bound(0, 0, width, std::numeric_limits<float>::max());
    const double used = QFontMetricsF(font_.toQFont()).boundingRect(bound, Qt::TextWordWrap, text).width();
    // Example: a label 100 wide holding text 80 wide in 5 code units gets (100 - 80) / 4 = 5
    // points after each of the first four.
    const auto kern = static_cast<float>((width - used) / static_cast<double>(n - 1));
    AttributedText spread{std::string(text::visiblePart(text_)), {}, 0, {}};
    // An existing attributed text keeps its colours and spacing; only its kerns are replaced.
    if (attributed_) spread = *attributed_;
    spread.kerns = {KernRange{0, static_cast<std::size_t>(n - 1), kern}};
    // Going through setAttributedText, the spread stays in place until setText clears it.
    setAttributedText(spread);
}

void Label::paintEvent(QPaintEvent*) {
    if (drawnBy()) return;
    QPainter painter(this);
    drawContent(painter);
}

void Label::drawContent(QPainter& painter) {
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_.toQFont());
    painter.setPen(toQColor(textColor_));
    const QString text = visible(text_);
    const QRectF area(rect());
    if (attributed_) {
        const AttributedTextLayout layout(*attributed_, font_, lines_ == 1 ? 0 : area.width());
        // Example: with an area 200 wide and a layout 120 wide, Left gives x 0, Center 40 and
        // Right 80; the layout is centred vertically the same way.
        const double x = alignment_ == TextAlignment::Left     ? 0
                         : alignment_ == TextAlignment::Center ? (area.width() - layout.size().width) / 2
                                                               : area.width() - layout.size().width;
        layout.draw(painter, QPointF(x, (area.height() - layout.size().height) / 2), textColor_);
        return;
    }
    if (lines_ == 1) {
        // The frame's edges are rounded to whole pixels, so a label sized to its text may come out a fraction of a
        // pixel narrower than the text: that much is no reason to cut it short.
        const QFontMetricsF metrics(painter.font());
        // Example: in an area 100 wide, text 100.6 wide is drawn whole, while text 101 or more
        // wide is elided to 100.
        const QString shown = metrics.horizontalAdvance(text) < area.width() + 1
                                  ? text
                                  : metrics.elidedText(text, Qt::ElideRight, area.width());
        painter.drawText(area, toQtAlignment(alignment_) | Qt::AlignVCenter, shown);
    } else {
        // Lines break per wrapFlag and the block is centred vertically in the area.
        painter.drawText(area, toQtAlignment(alignment_) | Qt::AlignVCenter | wrapFlag(), text);
    }
}

}  // namespace ui
