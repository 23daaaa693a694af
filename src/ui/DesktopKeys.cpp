#include "ui/DesktopKeys.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <optional>

#include "ui/KeyScrolling.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {
namespace {

std::optional<ScrollKey> scrollKeyFor(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_PageUp: return ScrollKey::PageUp;
        case Qt::Key_PageDown: return ScrollKey::PageDown;
        case Qt::Key_Home: return ScrollKey::Home;
        case Qt::Key_End: return ScrollKey::End;
        default: return std::nullopt;
    }
}

// A text field or text editor has the keyboard.
bool fieldHasKeyboard() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

bool inSight(QWidget* widget) {
    if (!widget->isVisible()) return false;
    if (auto* view = qobject_cast<View*>(widget); view && view->isEffectivelyHidden()) return false;
    return !widget->visibleRegion().isEmpty();
}

// The views in `screen`'s view that scroll with the keys and are in sight: the one the pointer is over (it, or a
// view inside it, lies under the pointer) first, then the larger before the smaller.
std::vector<KeyScrollable*> scrollablesInSight(ViewController* screen, const Window& window) {
    struct Candidate {
        KeyScrollable* scrollable;
        bool underPointer;
        int area;
    };
    const QWidget* pointed = window.childAt(window.mapFromGlobal(QCursor::pos()));
    std::vector<Candidate> found;
    QList<QWidget*> widgets = screen->view()->findChildren<QWidget*>();
    widgets.prepend(screen->view());
    for (QWidget* widget : widgets) {
        auto* scrollable = dynamic_cast<KeyScrollable*>(widget);
        if (!scrollable || !inSight(widget)) continue;
        const QRect box = widget->visibleRegion().boundingRect();
        const bool underPointer = pointed && (pointed == widget || widget->isAncestorOf(pointed));
        found.push_back({scrollable, underPointer, box.width() * box.height()});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.underPointer != b.underPointer ? a.underPointer : a.area > b.area;
    });
    std::vector<KeyScrollable*> out;
    for (const auto& c : found) out.push_back(c.scrollable);
    return out;
}

}  // namespace

DesktopKeys::DesktopKeys(Window* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

DesktopKeys::~DesktopKeys() {
    qApp->removeEventFilter(this);
}

std::vector<ViewController*> DesktopKeys::screensInSight(const Window& window) {
    std::vector<ViewController*> chain;
    // Down the containers from the root; a screen presented by any of them covers the window, and the chain
    // starts again at it.
    for (ViewController* screen = window.rootViewController(); screen;) {
        if (ViewController* presented = screen->presentedViewController()) {
            chain.clear();
            screen = presented;
            continue;
        }
        chain.push_back(screen);
        screen = screen->childViewControllerInSight();
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool DesktopKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (forwarding_ || !watched->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != window_) return false;
    QWidget* cover = window_->modalOverlay();
    if (!cover || cover == receiver || cover->isAncestorOf(receiver)) return false;
    // The keys go to the cover instead of the field or screen below it.
    forwarding_ = true;
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(cover, copy.get());
    forwarding_ = false;
    return true;
}

void DesktopKeys::keyReachedWindow(QKeyEvent* event) {
    if (window_->modalOverlay()) return;  // a key the cover left alone
    if (fieldHasKeyboard() && event->key() != Qt::Key_Escape && event->key() != Qt::Key_PageUp &&
        event->key() != Qt::Key_PageDown)
        return;
    const std::vector<ViewController*> screens = screensInSight(*window_);
    const bool press = event->type() == QEvent::KeyPress;
    for (ViewController* screen : screens) {
        if (press ? screen->pressesBegan(*event) : screen->pressesEnded(*event)) {
            event->accept();
            return;
        }
    }
    if (press) pressed(event, screens);
}

void DesktopKeys::pressed(QKeyEvent* event, const std::vector<ViewController*>& screens) {
    if (event->key() == Qt::Key_Escape) {
        if (event->isAutoRepeat()) return;  // held down, it goes back once
        for (ViewController* screen : screens) {
            if (screen->accessibilityPerformEscape()) {
                event->accept();
                return;
            }
        }
        return;
    }
    const std::optional<ScrollKey> key = scrollKeyFor(*event);
    if (!key) return;
    for (ViewController* screen : screens) {
        if (!screen->isViewLoaded()) continue;
        for (KeyScrollable* scrollable : scrollablesInSight(screen, *window_)) {
            if (scrollable->scrollWithKey(*key)) {
                event->accept();
                return;
            }
        }
    }
}

}  // namespace ui
