/*
 * Moves one content view inside the scroll view by the negative of the offset; only the horizontal
 * offset is dragged and animated. Mouse events and the public step methods share beginDragging,
 * dragTo and endDrag, and endDrag settles on the nearest allowed offset or page through
 * startAnimation. Only one animation runs at a time, and each finish is checked against the
 * current one.
 */
#include "ui/ScrollView.h"

#include <QMouseEvent>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {
constexpr int kSettleMilliseconds = 250;
}

ScrollView::ScrollView(QWidget* parent) : View(parent), content_(new View(this)) {
    content_->show();
}

void ScrollView::addSubview(QWidget* view) {
    content_->addSubview(view);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    applyOffset();
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    applyOffset();
}

double ScrollView::maxOffsetX() const {
    return std::max(0.0, contentSize_.width - bounds().width);
}

double ScrollView::draggedOffsetX(double x) const {
    const double lo = 0, hi = maxOffsetX();
    // Inside the range the dragged offset is taken as it is.
    if (x >= lo && x <= hi) return x;
    if (!bounces_) return std::clamp(x, lo, hi);
    return x < lo ? lo + (x - lo) : hi + (x - hi);
}

void ScrollView::applyOffset() {
    const Rect b = bounds();
    // The content frame is never smaller than the bounds, so short content still fills the view.
    content_->setFrame(
        Rect{-offset_.x, -offset_.y, std::max(contentSize_.width, b.width), std::max(contentSize_.height, b.height)});
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Animated moves report the end of settling; immediate ones do not.
    if (animated)
        startAnimation(offset, kSettleMilliseconds, true);
    else
        startAnimation(offset, 0, false);
}

void ScrollView::animateContentOffset(Point offset, double seconds) {
    startAnimation(offset, animationsEnabled() ? static_cast<int>(seconds * 1000) : 0, false);
}

void ScrollView::startAnimation(Point offset, int milliseconds, bool reportEnd) {
    // A running animation is stopped first, so a new target replaces the old one.
    if (settle_) {
        settle_->stop();
        settle_->deleteLater();
        settle_ = nullptr;
    }
    if (milliseconds <= 0) {
        offset_ = offset;
        applyOffset();
        return;
    }
    settle_ = new QVariantAnimation(this);
    // Only x is animated; y jumps to the target when the animation finishes.
    settle_->setStartValue(offset_.x);
    settle_->setEndValue(offset.x);
    settle_->setDuration(milliseconds);
    connect(settle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        offset_.x = v.toDouble();
        applyOffset();
    });
    QVariantAnimation* mine = settle_;
    connect(settle_, &QVariantAnimation::finished, this, [this, mine, offset, reportEnd] {
        // A finish from an animation that has since been replaced is ignored.
        if (settle_ != mine) return;
        settle_->deleteLater();
        settle_ = nullptr;
        offset_ = offset;
        applyOffset();
        if (reportEnd && onDidEndDecelerating) onDidEndDecelerating();
    });
    settle_->start();
}

void ScrollView::endDrag() {
    dragging_ = false;
    double target = std::clamp(offset_.x, 0.0, maxOffsetX());
    const double width = bounds().width;
    // With paging the offset rounds to the nearest page: width 320 and offset 500 give
    // round(1.5625) = 2, so 640, then clamped to the largest offset.
    if (paging_ && width > 0) target = std::clamp(std::round(offset_.x / width) * width, 0.0, maxOffsetX());
    // The content decelerates only when settling must move it; otherwise the rest is reported at
    // once.
    const bool decelerate = target != offset_.x;
    if (onDidEndDragging) onDidEndDragging(decelerate);
    if (decelerate)
        setContentOffset(Point{target, offset_.y}, true);
    else if (onDidEndDecelerating)
        onDidEndDecelerating();
}

void ScrollView::dragBy(double dx) {
    beginDragging();
    dragTo(dx);
    endDragging();
}

void ScrollView::beginDragging() {
    // Setting the current offset stops any settling, so the drag starts from where the content is
    // now.
    setContentOffset(offset_);
    dragging_ = true;
    dragStartOffset_ = offset_.x;
}

void ScrollView::dragTo(double dx) {
    if (!dragging_) return;
    offset_.x = draggedOffsetX(dragStartOffset_ + dx);
    applyOffset();
}

void ScrollView::endDragging() {
    if (dragging_) endDrag();
}

void ScrollView::mousePressEvent(QMouseEvent* event) {
    beginDragging();
    dragStartX_ = event->position().x();
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event) {
    // dx grows as the finger moves left: a press at x 200 and a move to 150 give 50, moving the
    // offset 50 points past where the drag began.
    dragTo(dragStartX_ - event->position().x());
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // The release position counts as a final move before settling.
    mouseMoveEvent(event);
    endDrag();
}

}  // namespace ui
