/*
 * Sizes this view to the key window and hands it to that window's overlay layer above alerts. A
 * tap recognizer attached in the constructor and the Escape key both run the same stored tap
 * action.
 */
#include "ui/OverlayWindow.h"

#include <QKeyEvent>

#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

OverlayWindow::OverlayWindow() {
    setObjectName("overlayWindow");
    auto* tap = new TapGestureRecognizer([this](GestureRecognizer&) {
        if (onTap_) onTap_();
    });
    tap->attachTo(this);
}

bool OverlayWindow::makeKeyAndVisible() {
    Window* window = Window::keyWindow();
    if (!window) return false;
    setFrame(Rect{0, 0, window->size().width, window->size().height});
    window->addOverlay(this, Window::OverlayLevel::AboveAlert);
    return true;
}

void OverlayWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // Auto-repeated Escape is ignored, so holding the key runs the action once; every key press is
    // accepted either way.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && onTap_) onTap_();
}

void OverlayWindow::dismiss() {
    removeFromSuperview();
}

}  // namespace ui
