/*
 * Recognises a tap. The press starts tracking, a move farther than kAllowableMovement from the
 * press fails it, and a release succeeds only inside the view.
 */
#include "ui/TapGestureRecognizer.h"

#include <QMouseEvent>
#include <cmath>

#include "ui/View.h"

namespace ui {

bool TapGestureRecognizer::touchBegan(QMouseEvent* event) {
    start_ = event->position();
    tracking_ = true;
    return true;
}

bool TapGestureRecognizer::touchMoved(QMouseEvent* event) {
    if (!tracking_) return false;
    const QPointF d = event->position() - start_;
    // Straight-line distance from the press point, so a drift in any direction counts.
    if (std::hypot(d.x(), d.y()) > kAllowableMovement) {
        tracking_ = false;
        setState(GestureState::Failed);
    }
    return true;
}

bool TapGestureRecognizer::touchEnded(QMouseEvent* event) {
    // After a failure or a release, nothing more is taken until the next press.
    if (!tracking_) return false;
    tracking_ = false;
    const bool inside = view() && view()->rect().contains(event->position().toPoint());
    setState(inside ? GestureState::Ended : GestureState::Failed);
    return true;
}

}  // namespace ui
