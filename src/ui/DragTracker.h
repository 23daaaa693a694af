#pragma once
// Follows mouse drags that begin anywhere inside a view, its subviews included, along one axis. A drag is taken
// once the pointer has moved 8 points from where the button went down, and only when it moved more along this
// tracker's axis than across it; from then on the tracker keeps the moves and the release to itself, so the row or
// button under the pointer does not take the drag for a tap. A drag along the other axis is left alone, so two
// trackers on one view (one per axis) share the drags between them.
// Trackers watch the application's events: a view's subviews (table rows) take presses for themselves.

#include <functional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace ui {

class DragTracker : public QObject {
    Q_OBJECT
public:
    enum class Axis { Horizontal, Vertical };
    // Lives as long as `area`.
    DragTracker(QWidget* area, Axis axis);
    ~DragTracker() override;

    // `distance`: how far the pointer is from where the button went down, along the axis (right and down positive).
    std::function<void(QWidget* pressed)> onBegan;  // the widget the button went down on
    std::function<void(double distance)> onMoved;
    std::function<void(double distance)> onEnded;
    // Asked when a drag would begin, with the widget the button went down on; false leaves the drag to the views
    // under the pointer. Unset: every drag begins.
    std::function<bool(QWidget* pressed)> shouldBegin;

    bool isDragging() const { return state_ == State::Dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Pressed, Dragging, Across };
    bool inArea(QObject* watched) const;
    double along(QPointF global) const;
    void notify(const std::function<void()>& callback);

    QPointer<QWidget> area_;
    Axis axis_;
    State state_ = State::Idle;
    bool notifying_ = false;
    QPointer<QWidget> pressed_;
    QPointF start_;
};

}  // namespace ui
