#pragma once
// A recogniser of one gesture on a view: it watches the touches (mouse presses) that reach the view, moves through
// its states and runs its action when the gesture begins, changes or ends. The view owns it.

#include <functional>

#include <QObject>

class QMouseEvent;

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action);
    // Starts watching `view`, which takes ownership.
    void attachTo(View* view);
    View* view() const;
    GestureState state() const { return state_; }
    // How far (points) a touch may wander before a tap or a press fails.
    static constexpr double kAllowableMovement = 10;

protected:
    // Each returns whether the touch is taken from the view.
    virtual bool touchBegan(QMouseEvent* event) = 0;
    virtual bool touchMoved(QMouseEvent* event) = 0;
    virtual bool touchEnded(QMouseEvent* event) = 0;
    // Moves to `state`; the action runs for Began, Changed and Ended.
    void setState(GestureState state);
    // Ends the touch the view is tracking, as though the finger had left it (a button stays unpressed).
    void cancelViewTouch();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Action action_;
    GestureState state_ = GestureState::Possible;
    bool cancelling_ = false;
};

}  // namespace ui
