#include "ui/View.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Dispatch.h"
#include "ui/Qt.h"
#include "ui/TextField.h"

namespace ui {

QRect toPixelRect(const Rect& r) {
    const int left = static_cast<int>(std::lround(r.x));
    const int top = static_cast<int>(std::lround(r.y));
    const int right = static_cast<int>(std::lround(r.x + r.width));
    const int bottom = static_cast<int>(std::lround(r.y + r.height));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

namespace {
bool gAnimationsEnabled = true;
}

void setAnimationsEnabled(bool enabled) {
    gAnimationsEnabled = enabled;
}
bool animationsEnabled() {
    return gAnimationsEnabled;
}

// Collects the animations a changes block asks for (main thread only, so one active context at a time).
class AnimationContext {
public:
    static AnimationContext* current;
    double seconds = 0;
    std::vector<QVariantAnimation*> animations;

    void frame(View* view, const Rect& from, const Rect& to) {
        auto* a = new QVariantAnimation(view);
        a->setDuration(static_cast<int>(seconds * 1000));
        a->setStartValue(toQRectF(from));
        a->setEndValue(toQRectF(to));
        QObject::connect(a, &QVariantAnimation::valueChanged, view,
                         [view](const QVariant& v) { view->applyGeometry(fromQRectF(v.toRectF())); });
        if (view->frameAnimation_) view->frameAnimation_->stop();
        view->frameAnimation_ = a;
        animations.push_back(a);
    }

    void alpha(View* view, double from, double to) {
        auto* a = new QVariantAnimation(view);
        a->setDuration(static_cast<int>(seconds * 1000));
        a->setStartValue(from);
        a->setEndValue(to);
        QObject::connect(a, &QVariantAnimation::valueChanged, view,
                         [view](const QVariant& v) { view->applyPresentationAlpha(v.toDouble()); });
        QObject::connect(a, &QVariantAnimation::finished, view, [view] { view->updateVisibility(); });
        if (view->alphaAnimation_) view->alphaAnimation_->stop();
        view->alphaAnimation_ = a;
        animations.push_back(a);
    }
};
AnimationContext* AnimationContext::current = nullptr;

void animate(double seconds, const std::function<void()>& changes, std::function<void()> completion) {
    dispatch::assert_main_thread("ui::animate");
    AnimationContext context;
    context.seconds = gAnimationsEnabled ? seconds : 0;
    AnimationContext* outer = AnimationContext::current;
    AnimationContext::current = context.seconds > 0 ? &context : nullptr;
    changes();
    AnimationContext::current = outer;

    if (context.animations.empty()) {
        if (completion) dispatch::main_async(std::move(completion));
        return;
    }
    // An animation ends when it reaches its end, and also when a later change of the same view cuts it short or its
    // view goes: the completion runs either way (what it holds, such as the window's clicks during a slide, would
    // else be held for good). One cut short completes in turn, not inside the change that cut it.
    auto remaining = std::make_shared<size_t>(context.animations.size());
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    for (QVariantAnimation* a : context.animations) {
        // Told from the animation's destructor too, where its virtual functions (its duration) must not be called.
        const int duration = a->duration();
        QObject::connect(a, &QVariantAnimation::stateChanged, a,
                         [a, duration, remaining, done](QAbstractAnimation::State now, QAbstractAnimation::State) {
                             if (now != QAbstractAnimation::Stopped) return;
                             const bool reachedEnd = a->currentTime() >= duration;
                             a->deleteLater();
                             if (--*remaining > 0 || !*done) return;
                             if (reachedEnd)
                                 (*done)();
                             else
                                 dispatch::main_async(*done);
                         });
        a->start();
    }
}

View::View(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) show();
}

View::View(const Rect& frame, QWidget* parent) : View(parent) {
    setFrame(frame);
}

View::~View() = default;

void View::setFrame(const Rect& frame) {
    const Rect from = presentedFrame_;  // a running animation continues from where it is drawn now
    frame_ = frame;
    if (AnimationContext::current && onScreen()) {
        AnimationContext::current->frame(this, from, frame);
        return;
    }
    if (frameAnimation_) frameAnimation_->stop();
    applyGeometry(frame);
}

bool View::onScreen() const {
    return parentWidget() ? parentWidget()->isVisible() : isVisible();
}

void View::applyGeometry(const Rect& r) {
    presentedFrame_ = r;
    // The drawer repaints where the view was and where it goes.
    if (drawer_) drawer_->update();
    setGeometry(toPixelRect(r));
}

void View::setCenter(Point c) {
    setFrame(Rect{c.x - frame_.width / 2, c.y - frame_.height / 2, frame_.width, frame_.height});
}

void View::addSubview(QWidget* view) {
    view->setParent(this);
    if (auto* v = qobject_cast<View*>(view))
        v->updateVisibility();
    else
        view->show();
    view->raise();
}

void View::removeFromSuperview() {
    hide();
    setParent(nullptr);
    deleteLater();
}

View* View::superview() const {
    return qobject_cast<View*>(parentWidget());
}

void View::setBackgroundColor(std::optional<Color> color) {
    background_ = color;
    updateOpaque();
    setNeedsDisplay();
}

bool View::fillsBounds() const {
    return background_ && background_->alpha >= 1 && cornerRadius_ <= 0 &&
           (borderWidth_ <= 0 || borderColor_.alpha >= 1) && !drawer_;
}

bool View::paintsOpaque() const {
    return metaObject() == &View::staticMetaObject && fillsBounds();
}

void View::updateOpaque() {
    // Qt then paints neither the parent nor the siblings below where the view lies.
    setAttribute(Qt::WA_OpaquePaintEvent, paintsOpaque());
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    const double from = presentedAlpha_;
    alpha_ = alpha;
    if (AnimationContext::current && onScreen() && from != alpha) {
        // Visible for the whole fade; touches follow the new value at once.
        setAttribute(Qt::WA_TransparentForMouseEvents, !interactive_ || alpha_ <= 0);
        if (parentWidget()) show();
        AnimationContext::current->alpha(this, from, alpha);
        return;
    }
    if (alphaAnimation_) alphaAnimation_->stop();
    applyPresentationAlpha(alpha);
    updateVisibility();
}

void View::setHidden(bool hidden) {
    setAlpha(hidden ? 0.0 : 1.0);
}

bool View::isEffectivelyHidden() const {
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        auto* v = qobject_cast<const View*>(w);
        if (v ? !v->isShown() : w->isHidden()) return true;
        if (v && v->alpha_ <= 0) return true;
    }
    return false;
}

void View::applyPresentationAlpha(double alpha) {
    presentedAlpha_ = alpha;
    if (drawer_) drawer_->update();
    updateEffect();
}

void View::updateVisibility() {
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive_ || alpha_ <= 0);
    const bool visible = alpha_ > 0;
    if (drawer_) drawer_->update();
    if (parentWidget())
        setVisible(visible);
    else if (!visible)
        hide();
}

void View::setDrawnBy(View* drawer, bool alone) {
    alone = drawer && alone;
    if (drawer == drawer_ && alone == drawnAlone_) return;
    const bool shown = isShown();
    if (drawer_) drawer_->update();
    drawer_ = drawer;
    drawnAlone_ = alone;
    updateOpaque();
    updateEffect();
    setVisible(shown);
    if (drawer_) drawer_->update();
    update();
}

void View::setVisible(bool visible) {
    shown_ = visible;
    // A view drawn alone by another is no widget on screen.
    QWidget::setVisible(visible && !isDrawnAlone());
    if (drawer_) drawer_->update();
}

void View::setNeedsDisplay() {
    if (drawer_) drawer_->update();
    if (!isDrawnAlone()) update();
}

void View::updateEffect() {
    if (isDrawnAlone()) {
        // Its drawer applies the alpha.
        if (graphicsEffect()) setGraphicsEffect(nullptr);
        return;
    }
    if (presentedAlpha_ < 1.0) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(presentedAlpha_);
    } else if (shadow_.opacity > 0) {
        auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setBlurRadius(shadow_.radius * 2);
        effect->setOffset(shadow_.offset.width, shadow_.offset.height);
        effect->setColor(toQColor(shadow_.color.withAlpha(static_cast<float>(shadow_.opacity))));
    } else if (graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
}

void View::setCornerRadius(double radius) {
    setCornerRadius(radius, AllCorners);
}

void View::setCornerRadius(double radius, unsigned corners) {
    cornerRadius_ = radius;
    roundedCorners_ = corners & AllCorners;
    updateOpaque();
    setNeedsDisplay();
}

void View::setBorder(double width, Color color) {
    borderWidth_ = width;
    borderColor_ = color;
    updateOpaque();
    setNeedsDisplay();
}

void View::setShadow(const Shadow& shadow) {
    shadow_ = shadow;
    // A drawer paints no shadow: such a view is a widget of its own again.
    if (drawer_ && shadow_.opacity > 0) setDrawnBy(nullptr, false);
    updateEffect();
}

void View::setUserInteractionEnabled(bool enabled) {
    interactive_ = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive_ || alpha_ <= 0);
}

View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto* child : findChildren<View*>()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void View::endEditing() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) focused->clearFocus();
    // A field goes on editing while another window has the focus; it ends here all the same.
    for (TextField* field : findChildren<TextField*>())
        if (field->isEditing()) field->resignFirstResponder();
}

QImage View::snapshot() {
    return grab().toImage();
}

QPainterPath View::backgroundPath() const {
    const double inset = borderWidth_ / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (roundedCorners_ == AllCorners || cornerRadius_ <= 0) {
        path.addRoundedRect(r, cornerRadius_, cornerRadius_);
        return path;
    }
    const double radius = std::min({cornerRadius_, r.width() / 2, r.height() / 2});
    const double d = 2 * radius;
    auto rounded = [this](Corner c) { return (roundedCorners_ & c) != 0; };
    // Clockwise from the top-left corner.
    if (rounded(TopLeft)) {
        path.moveTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        path.moveTo(r.topLeft());
    }
    if (rounded(TopRight))
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    else
        path.lineTo(r.topRight());
    if (rounded(BottomRight))
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(r.bottomRight());
    if (rounded(BottomLeft))
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

void View::paintFill(QPainter& painter) {
    if (!background_ || background_->alpha <= 0) return;
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    painter.fillPath(backgroundPath(), toQColor(*background_));
}

void View::paintBorder(QPainter& painter) {
    if (borderWidth_ <= 0) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(toQColor(borderColor_));
    pen.setWidthF(borderWidth_);
    painter.strokePath(backgroundPath(), pen);
}

void View::paintBackground(QPainter& painter) {
    paintFill(painter);
    paintBorder(painter);
}

void View::drawContent(QPainter& painter) {
    paintBackground(painter);
}

void View::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A view put out of sight drops the focus held inside it. Left there, Qt would hand it on to the next field of
    // the window, which would start editing by itself (and lift its screen). A hidden window keeps its focus.
    if (!isHidden()) return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) focused->clearFocus();
}

void View::paintEvent(QPaintEvent*) {
    // Drawn by another view, which painted it already.
    if (drawer_) return;
    QPainter painter(this);
    drawContent(painter);
}

void View::mousePressEvent(QMouseEvent* event) {
    if (onTouchesBegan_) {
        onTouchesBegan_();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace ui
