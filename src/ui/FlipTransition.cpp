// The flip between two child screens: snapshots of both views turn about the vertical axis, the old one away to
// the right while the new one comes in from the left, over a view that covers them until the flip ends.
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTransform>
#include <QVariantAnimation>

#include "platform/Dispatch.h"
#include "ui/ViewController.h"

namespace ui {
namespace {

// Paints one of two snapshots under a rotation about the view's vertical centre line; progress 0
// to 1 maps to 0 to 180 degrees.
class FlipView : public View {
public:
    FlipView(QPixmap front, QPixmap back, QWidget* parent)
        : View(parent), front_(std::move(front)), back_(std::move(back)) {}
    // Called with each animation value; update() schedules a repaint rather than painting at once.
    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double angle = progress_ * 180;
        // Example: progress 0.25 gives 45 degrees, so the front is drawn turned 45 degrees;
        // progress 0.75 gives 135, so the back is drawn at 135 - 180 = -45 and reaches 0 at
        // progress 1. At 90 degrees the snapshot is edge-on, so switching pictures there is not
        // seen.
        const bool firstHalf = angle < 90;
        QTransform t;
        // Translating to the centre, rotating, then translating back turns the picture about its
        // middle instead of its left edge.
        t.translate(width() / 2.0, 0);
        t.rotate(firstHalf ? angle : angle - 180, Qt::YAxis);
        t.translate(-width() / 2.0, 0);
        painter.setTransform(t);
        painter.drawPixmap(rect(), firstHalf ? front_ : back_);
    }

private:
    QPixmap front_, back_;
    double progress_ = 0;
};

}  // namespace

// Swaps `from`'s view for `to`'s inside one container, either at once or through a flip of
// snapshots. Appearance begin and end calls are made only when the container is visible, so every
// end matches a begin. `finish` is always deferred to the main queue, so `completion` never runs
// inside this call.
void ViewController::transitionFromViewController(ViewController* from, ViewController* to, double seconds,
                                                  std::function<void()> completion) {
    dispatch::assert_main_thread("transitionFromViewController");
    View* fromView = from->view();
    View* toView = to->view();
    // The container is `from`'s parent when that parent is a View, otherwise this controller's own
    // view.
    auto* container = qobject_cast<View*>(fromView->parentWidget());
    if (!container) container = view();
    const bool visible = container->isVisible();
    if (visible) {
        from->beginAppearance(false, seconds > 0);
        to->beginAppearance(true, seconds > 0);
    }
    if (toView->parentWidget() != container) container->addSubview(toView);
    // `to`'s view takes `from`'s frame so the swap happens in place.
    toView->setFrame(fromView->frame());

    // QPointer captures let a controller destroyed during the flip skip its endAppearance call
    // instead of being touched.
    auto finish = [from = QPointer<ViewController>(from), to = QPointer<ViewController>(to), visible, completion] {
        if (visible) {
            if (from) from->endAppearance();
            if (to) to->endAppearance();
        }
        if (completion) completion();
    };
    if (!animationsEnabled() || seconds <= 0 || !visible) {
        fromView->hide();
        toView->show();
        toView->raise();
        dispatch::main_async(std::move(finish));
        return;
    }
    // `to`'s view is shown before grabbing so its snapshot is rendered. Both views are then hidden
    // so only the flip view is seen while it animates.
    toView->show();
    const QPixmap front = fromView->grab(), back = toView->grab();
    fromView->hide();
    toView->hide();
    auto* flip = new FlipView(front, back, container);
    flip->setFrame(toView->frame());
    flip->raise();
    flip->show();
    // The animation is a child of the flip view, so deleting the flip view also deletes the
    // animation.
    auto* animation = new QVariantAnimation(flip);
    // Seconds become milliseconds, e.g. 0.35 gives 350.
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, flip,
                     [flip](const QVariant& v) { flip->setProgress(v.toDouble()); });
    // With `flip` as the context, the slot belongs to the flip view. It shows and raises `to`'s
    // view, defers the flip view's deletion out of its own signal, and then finishes.
    QObject::connect(animation, &QVariantAnimation::finished, flip,
                     [flip, toView = QPointer<View>(toView), finish = std::move(finish)] {
                         if (toView) {
                             toView->show();
                             toView->raise();
                         }
                         flip->deleteLater();
                         finish();
                     });
    animation->start();
}

}  // namespace ui
