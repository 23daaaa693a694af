#pragma once
// A long press: the gesture begins once a touch has stayed on the view, without moving far, for the minimum press
// duration, and ends when the touch lifts. Once it has begun the view's own handling of that touch is cancelled (a
// button does not fire its tap).

#include <QPointF>

#include "platform/Clock.h"
#include "ui/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action);

    void setMinimumPressDuration(double seconds);
    double minimumPressDuration() const { return minimumDuration_; }

protected:
    bool touchBegan(QMouseEvent* event) override;
    bool touchMoved(QMouseEvent* event) override;
    bool touchEnded(QMouseEvent* event) override;

private:
    void pressHeld();

    double minimumDuration_ = 0.5;
    platform::Timer timer_{platform::Timer::Repeat::Once, [this] { pressHeld(); }};
    QPointF start_;
    bool tracking_ = false;
};

}  // namespace ui
