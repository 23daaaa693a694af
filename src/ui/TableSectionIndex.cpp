/*
 * Lays out the section index's titles as a vertically centred column and turns presses, and drags
 * with the left button held, into onSelect calls, one per change of the title under the pointer.
 * titleHeight, rectForTitle and titleAt share one geometry so drawing and hit testing agree.
 */
#include "ui/TableSectionIndex.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/Font.h"
#include "ui/Qt.h"

namespace ui {

namespace {
constexpr double kTitleHeight = 16;  // shrinks when the titles do not fit
constexpr double kFontSize = 11;
}  // namespace

TableSectionIndex::TableSectionIndex(QWidget* parent) : View(parent) {}

void TableSectionIndex::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    update();
}

void TableSectionIndex::setColor(Color color) {
    color_ = color;
    update();
}

double TableSectionIndex::titleHeight() const {
    if (titles_.empty()) return 0;
    // Each title gets 16 points unless the column is too short: 26 titles in 320 points get about
    // 12.3 each.
    return std::min(kTitleHeight, frame().height / static_cast<double>(titles_.size()));
}

Rect TableSectionIndex::rectForTitle(int index) const {
    const double h = titleHeight();
    // The column is centred: 10 titles of 16 points in 320 start at 80, so title 2 is at 112.
    const double top = (frame().height - h * static_cast<double>(titles_.size())) / 2;
    return Rect{0, top + h * index, frame().width, h};
}

int TableSectionIndex::titleAt(double y) const {
    if (titles_.empty()) return -1;
    const double h = titleHeight();
    const int index = static_cast<int>(std::floor((y - rectForTitle(0).y) / h));
    // Points above or below the column clamp to the first or last title: y = 50 with the column at
    // 80 gives floor(-1.9) = -2, clamped to 0.
    return std::clamp(index, 0, static_cast<int>(titles_.size()) - 1);
}

void TableSectionIndex::touch(double y) {
    const int index = titleAt(y);
    // The same title is not reported twice in a row during one drag.
    if (index < 0 || index == touched_) return;
    touched_ = index;
    if (onSelect) onSelect(index);
}

void TableSectionIndex::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Reset so a new press reports its title even when it is the one last reported.
    touched_ = -1;
    touch(event->position().y());
}

void TableSectionIndex::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Moves count only with the left button held.
    if (event->buttons() & Qt::LeftButton) touch(event->position().y());
}

void TableSectionIndex::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    touched_ = -1;
}

void TableSectionIndex::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Font::boldSystem(kFontSize).toQFont());
    painter.setPen(toQColor(color_));
    for (int i = 0; i < static_cast<int>(titles_.size()); ++i) {
        const Rect r = rectForTitle(i);
        painter.drawText(QRectF(r.x, r.y, r.width, r.height), Qt::AlignCenter,
                         QString::fromStdString(titles_[static_cast<size_t>(i)]));
    }
}

}  // namespace ui
