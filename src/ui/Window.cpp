/*
 * Shows one fixed-size root screen with presented screens and overlays stacked above it as child
 * widgets. setRootViewController swaps the root: it hides the old one, lets it go through its
 * disappearance, queues it for deletion, then parents the new root's view, lowers it under
 * everything and lets it appear. Overlays are marked with the dynamic properties "overlay" and
 * "overlayLevel", which restackOverlays uses to keep them ordered by level and modalOverlay uses
 * to find the top one that takes input. Keys that no child took go to DesktopKeys, and
 * requestAttention sets a flag that activation clears.
 */
#include "ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "platform/Dispatch.h"
#include "ui/DesktopKeys.h"
#include "ui/Qt.h"

namespace ui {
namespace {
// Held by QPointer, so keyWindow() yields null once that window is destroyed rather than a
// dangling pointer.
QPointer<Window> gKeyWindow;
}

Window::Window(Size size) : size_(size), keys_(new DesktopKeys(this)) {
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    setWindowTitle("柯朗");
}

Window::~Window() {
    // root_ is a QPointer, so a root controller that has already been deleted reads null and is
    // not deleted twice.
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
    // Setting the current root again leaves it alone; otherwise it would be hidden and queued for
    // deletion while still the root.
    if (old && old != root) {
        old->beginAppearance(false, false);
        if (old->isViewLoaded()) old->view()->hide();
        old->endAppearance();
        old->deleteLater();
    }
    if (!root) return;
    View* v = root->view();
    v->setParent(this);
    v->setFrame(Rect{0, 0, size_.width, size_.height});
    // lower() puts the root's view under every presented screen and overlay already in the window.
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

void Window::restackOverlays() {
    // Raising moves a widget to the end of the children, so each level is raised in its present order.
    const QObjectList stack = children();
    // `stack` is a snapshot, because raise() reorders children() as it goes. With children [root,
    // alertA, msg, alertB], level 0 raises alertA and then alertB, level 1 raises nothing, and
    // level 2 raises msg, giving [root, alertA, alertB, msg].
    for (int level = static_cast<int>(OverlayLevel::Alert); level <= static_cast<int>(OverlayLevel::Message); ++level)
        for (QObject* child : stack)
            if (auto* w = qobject_cast<QWidget*>(child);
                w && w->property("overlay").toBool() && w->property("overlayLevel").toInt() == level)
                w->raise();
}

QWidget* Window::modalOverlay() const {
    const QObjectList stack = children();
    // Walks from the last child, which is the top-most, so the newest visible overlay that takes
    // the mouse wins; hidden or click-through overlays are passed over.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (w && w->property("overlay").toBool() && w->isVisible() &&
            !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return w;
    }
    return nullptr;
}

void Window::keyPressEvent(QKeyEvent* event) {
    // The event starts out ignored, so it counts as taken only if DesktopKeys accepts it.
    event->ignore();
    keys_->keyReachedWindow(event);
}

void Window::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
    keys_->keyReachedWindow(event);
}

void Window::requestAttention() {
    // An active window is never flagged, so wantsAttention() stays false for it.
    if (isActiveWindow()) return;
    wantsAttention_ = true;
    QApplication::alert(this);
}

void Window::changeEvent(QEvent* event) {
    // The flag lasts only until the window is activated, and the base class still sees every
    // change event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) wantsAttention_ = false;
    QWidget::changeEvent(event);
}

void Window::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(background_));
}

}  // namespace ui
