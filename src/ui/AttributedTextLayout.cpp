/*
 * Turns an attributed text into a Qt text layout at construction. It clips the text to its visible
 * part, maps the colour and kerning ranges onto Qt format ranges, breaks the lines and records the
 * size they take. draw then only paints that finished layout.
 */
#include "ui/AttributedTextLayout.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "common/VisibleText.h"
#include "ui/Qt.h"

namespace ui {

AttributedTextLayout::AttributedTextLayout(const AttributedText& text, const Font& font, double width) {
    // The line separator keeps the text's length, so the ranges (UTF-16 positions) apply to it unchanged.
    // Only what a screen can show is laid out; the ranges past it fall away below.
    const std::string_view visible = text::visiblePart(text.text);
    QString qtext = QString::fromUtf8(visible.data(), static_cast<qsizetype>(visible.size()));
    qtext.replace(QChar('\n'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(qtext, font.toQFont());

    QList<QTextLayout::FormatRange> formats;
    const auto length = static_cast<std::size_t>(qtext.size());
    for (const ColorRange& range : text.colors) {
        // Ranges that start past the shown text are dropped, and those that run past it are cut:
        // with 10 units shown, a range at 8 with length 5 keeps 2.
        if (range.location >= length) continue;
        QTextLayout::FormatRange format;
        format.start = static_cast<int>(range.location);
        format.length = static_cast<int>(std::min(range.length, length - range.location));
        format.format.setForeground(toQColor(range.color));
        formats.append(format);
    }
    for (const KernRange& range : text.kerns) {
        if (range.location >= length) continue;
        QTextLayout::FormatRange format;
        format.start = static_cast<int>(range.location);
        format.length = static_cast<int>(std::min(range.length, length - range.location));
        format.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.format.setFontLetterSpacing(range.kern);
        formats.append(format);
    }
    layout_->setFormats(formats);

    QTextOption option;
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    double y = 0, widest = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        // With width 0 each line gets a width of 1e6, so only line separators end a line.
        line.setLineWidth(width > 0 ? width : 1e6);
        // The spacing goes between lines only, never above the first one.
        if (y > 0) y += text.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_->endLayout();
    // Rounded up to whole units, so the text fits when it is given exactly this size.
    size_ = Size{std::ceil(widest), std::ceil(y)};
}

AttributedTextLayout::~AttributedTextLayout() = default;

void AttributedTextLayout::draw(QPainter& painter, QPointF origin, Color defaultColor) const {
    painter.save();
    // The pen colours every range that has no colour of its own; save and restore keep it from
    // reaching the caller's painter.
    painter.setPen(toQColor(defaultColor));
    layout_->draw(&painter, origin);
    painter.restore();
}

}  // namespace ui
