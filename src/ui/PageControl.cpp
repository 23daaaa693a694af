/*
 * Keeps a page count and a current page clamped to that count, and paints one dot per page in a
 * row centred in the view, the current dot white.
 */
#include "ui/PageControl.h"
#include "common/Palette.h"
#include "ui/Qt.h"

#include <QPainter>
#include <algorithm>

namespace ui {
namespace {
constexpr double kDot = 7, kSpacing = 9;
}

PageControl::PageControl(QWidget* parent) : View(parent) {}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Pulls the current page back into the new range; with zero pages it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    update();
}

void PageControl::setCurrentPage(int page) {
    // Any page outside 0 to pages minus 1 is clamped, so a negative page selects the first dot and
    // an overlarge one the last.
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    update();
}

void PageControl::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Row width is the dots plus the gaps between them: 3 pages give 3 × 7 + 2 × 9 = 39 points,
    // and the row starts at (width − 39) / 2.
    const double total = pages_ * kDot + std::max(0, pages_ - 1) * kSpacing;
    double x = (width() - total) / 2;
    const double y = (height() - kDot) / 2;
    for (int i = 0; i < pages_; ++i, x += kDot + kSpacing) {
        painter.setBrush(i == current_ ? toQColor(palette::white) : toQColor(palette::pageDot));
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
    }
}

}  // namespace ui
