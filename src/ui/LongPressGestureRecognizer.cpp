/*
 * Tracks one mouse press as a long press. touchBegan starts a one-shot timer. Moving beyond
 * kAllowableMovement before the timer fires fails the gesture. pressHeld, run by the timer,
 * cancels the view's touch and begins the gesture. tracking_ stays true from the press until the
 * gesture fails or the touch ends.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <QMouseEvent>
#include <cmath>

namespace ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action) : GestureRecognizer(std::move(action)) {}

void LongPressGestureRecognizer::setMinimumPressDuration(double seconds) {
    minimumDuration_ = seconds;
}

bool LongPressGestureRecognizer::touchBegan(QMouseEvent* event) {
    start_ = event->position();
    tracking_ = true;
    // Seconds become rounded whole milliseconds: 0.5 gives 500.
    timer_.start(std::chrono::milliseconds(std::lround(minimumDuration_ * 1000)));
    return false;
}

bool LongPressGestureRecognizer::touchMoved(QMouseEvent* event) {
    if (!tracking_) return false;
    const QPointF d = event->position() - start_;
    if (state() == GestureState::Possible && std::hypot(d.x(), d.y()) > kAllowableMovement) {
        timer_.stop();
        tracking_ = false;
        setState(GestureState::Failed);
        return false;
    }
    // Once the gesture has begun, movement no longer fails it; each move reports Changed.
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
        return true;
    }
    return false;
}

bool LongPressGestureRecognizer::touchEnded(QMouseEvent*) {
    timer_.stop();
    if (!tracking_) return false;
    tracking_ = false;
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
        return true;  // the view already had its touch cancelled
    }
    // A touch lifted before the timer fired fails the gesture.
    setState(GestureState::Failed);
    return false;
}

void LongPressGestureRecognizer::pressHeld() {
    // The guard leaves a press that already failed or ended untouched.
    if (!tracking_) return;
    cancelViewTouch();
    setState(GestureState::Began);
}

}  // namespace ui
