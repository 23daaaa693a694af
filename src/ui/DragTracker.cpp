#include "ui/DragTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

namespace ui {
namespace {
constexpr double kSlop = 8;  // points the pointer moves before a press becomes a drag
}

DragTracker::DragTracker(QWidget* area, Axis axis) : QObject(area), area_(area), axis_(axis) {
    qApp->installEventFilter(this);
}

DragTracker::~DragTracker() {
    qApp->removeEventFilter(this);
}

bool DragTracker::inArea(QObject* watched) const {
    if (!area_ || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    return (widget == area_ || area_->isAncestorOf(widget)) && area_->isVisible();
}

void DragTracker::notify(const std::function<void()>& callback) {
    notifying_ = true;
    callback();
    notifying_ = false;
}

double DragTracker::along(QPointF global) const {
    const QPointF d = global - start_;
    return axis_ == Axis::Horizontal ? d.x() : d.y();
}

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // A mouse event reaches the window first and then each widget it propagates to; follow the widgets only. Events
    // that the callbacks send themselves are not the user's.
    if (!watched->isWidgetType() || notifying_) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);

    if (type == QEvent::MouseButtonPress) {
        // A press that propagates to the parents of its widget (some outside the area) is still the same press.
        const bool samePress = state_ == State::Pressed && mouse->globalPosition() == start_;
        if (samePress) return false;
        if (mouse->button() != Qt::LeftButton || !inArea(watched)) {
            state_ = State::Idle;
            return false;
        }
        pressed_ = static_cast<QWidget*>(watched);
        state_ = State::Pressed;
        start_ = mouse->globalPosition();
        return false;
    }
    if (state_ == State::Idle || state_ == State::Across) {
        if (type == QEvent::MouseButtonRelease) state_ = State::Idle;
        return false;
    }
    const QPointF d = mouse->globalPosition() - start_;
    if (type == QEvent::MouseMove) {
        if (state_ == State::Pressed) {
            if (std::hypot(d.x(), d.y()) < kSlop) return false;
            const double mine = axis_ == Axis::Horizontal ? d.x() : d.y();
            const double across = axis_ == Axis::Horizontal ? d.y() : d.x();
            if (std::abs(mine) <= std::abs(across) || (shouldBegin && !shouldBegin(pressed_))) {
                state_ = State::Across;
                return false;
            }
            state_ = State::Dragging;
            if (onBegan) notify([&] { onBegan(pressed_); });
        }
        if (onMoved) notify([&] { onMoved(along(mouse->globalPosition())); });
        return true;
    }
    // The release.
    const bool dragged = state_ == State::Dragging;
    state_ = State::Idle;
    if (dragged && onEnded) notify([&] { onEnded(along(mouse->globalPosition())); });
    return dragged;
}

}  // namespace ui
