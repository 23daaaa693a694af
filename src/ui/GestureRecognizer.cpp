/*
 * Implements the recogniser base. Attaching makes the view the recogniser's parent and installs
 * the recogniser as the view's event filter. The filter passes that view's left-button presses,
 * its moves and its left-button releases to the subclass's touch handlers. setState records each
 * transition and fires the action on Began, Changed and Ended.
 */
#include "ui/GestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>

#include "ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) : action_(std::move(action)) {}

void GestureRecognizer::attachTo(View* view) {
    setParent(view);
    view->installEventFilter(this);
}

View* GestureRecognizer::view() const {
    return qobject_cast<View*>(parent());
}

void GestureRecognizer::setState(GestureState state) {
    state_ = state;
    if (action_ && (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended))
        action_(*this);
}

void GestureRecognizer::cancelViewTouch() {
    View* v = view();
    if (!v) return;
    // A release far outside the view: controls stop tracking without firing their actions.
    const QPointF outside(-1e6, -1e6);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, v->mapToGlobal(outside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    cancelling_ = true;
    QApplication::sendEvent(v, &release);
    cancelling_ = false;
}

bool GestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    // Events for any other object are ignored, as is everything while a cancelling release is
    // being delivered.
    if (cancelling_ || watched != parent()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // Each press starts over from Possible, so a previous Ended or Failed does not carry
            // into the new touch.
            state_ = GestureState::Possible;
            return touchBegan(e);
        }
        // Moves are forwarded without a button check; the subclass decides what a move means
        // before or after a press.
        case QEvent::MouseMove: return touchMoved(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            return touchEnded(e);
        }
        default: return false;
    }
}

}  // namespace ui
