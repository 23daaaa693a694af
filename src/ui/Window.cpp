#include "ui/Window.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "platform/Dispatch.h"
#include "ui/DesktopKeys.h"
#include "ui/Qt.h"

namespace ui {
namespace {
QPointer<Window> gKeyWindow;
}

Window::Window(Size size) : size_(size), keys_(new DesktopKeys(this)), shield_(new QWidget(this)) {
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    setWindowTitle("柯朗");
    // A clear widget over the whole window that takes the clicks and passes them to nobody.
    shield_->setObjectName("interactionShield");
    shield_->setAttribute(Qt::WA_NoSystemBackground);
    shield_->setGeometry(0, 0, width(), height());
    shield_->hide();
}

Window::~Window() {
    if (root_) delete root_.data();
}

Window* Window::keyWindow() {
    return gKeyWindow;
}

void Window::makeKeyAndVisible() {
    gKeyWindow = this;
    show();
    activateWindow();
}

void Window::setRootViewController(ViewController* root) {
    dispatch::assert_main_thread("Window::setRootViewController");
    ViewController* old = root_;
    root_ = root;
    if (old && old != root) {
        // The old root goes with everything it presented; whichever of them is on screen disappears.
        std::vector<ViewController*> leaving;
        for (ViewController* s = old; s; s = s->presentedViewController()) leaving.push_back(s);
        for (ViewController* s : leaving) s->beginAppearance(false, false);
        for (ViewController* s : leaving)
            if (s->isViewLoaded()) s->view()->hide();
        for (ViewController* s : leaving) s->endAppearance();
        old->deleteLater();
    }
    if (!root) return;
    View* v = root->view();
    v->setParent(this);
    v->setFrame(Rect{0, 0, size_.width, size_.height});
    v->lower();
    v->show();
    root->beginAppearance(true, false);
    root->endAppearance();
}

void Window::setBackgroundColor(Color color) {
    background_ = color;
    update();
}

void Window::addPresentedView(View* view) {
    view->setParent(this);
    view->show();
    view->raise();
    restackOverlays();  // overlays stay above presented screens
}

void Window::addOverlay(QWidget* overlay, OverlayLevel level) {
    overlay->setProperty("overlay", true);
    overlay->setProperty("overlayLevel", static_cast<int>(level));
    overlay->setParent(this);
    overlay->show();
    overlay->raise();
    restackOverlays();
}

std::function<void()> Window::ignoreInteraction() {
    if (ignoring_++ == 0) shield_->show();
    shield_->raise();
    auto held = std::make_shared<bool>(true);
    return [self = QPointer<Window>(this), held] {
        if (!*held) return;
        *held = false;
        if (self) self->endIgnoringInteraction();
    };
}

void Window::endIgnoringInteraction() {
    if (ignoring_ > 0 && --ignoring_ == 0) shield_->hide();
}

void Window::restackOverlays() {
    // Raising moves a widget to the end of the children, so each level is raised in its present order.
    const QObjectList stack = children();
    for (int level = static_cast<int>(OverlayLevel::Alert); level <= static_cast<int>(OverlayLevel::Message); ++level)
        for (QObject* child : stack)
            if (auto* w = qobject_cast<QWidget*>(child);
                w && w->property("overlay").toBool() && w->property("overlayLevel").toInt() == level)
                w->raise();
    if (ignoring_ > 0) shield_->raise();
}

QWidget* Window::modalOverlay() const {
    const QObjectList stack = children();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (w && w->property("overlay").toBool() && w->isVisible() &&
            !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return w;
    }
    return nullptr;
}

void Window::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    keys_->keyReachedWindow(event);
}

void Window::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
    keys_->keyReachedWindow(event);
}

void Window::requestAttention() {
    if (isActiveWindow()) return;
    wantsAttention_ = true;
    QApplication::alert(this);
}

void Window::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) wantsAttention_ = false;
    QWidget::changeEvent(event);
}

void Window::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(background_));
}

}  // namespace ui
