/*
 * Turns the window's visibility and focus into the platform's application state. The event filter
 * calls update on window events; update compares the window's state with the one last stored in
 * the platform layer, stores the new one, and hands the handler each lifecycle event that
 * lifecycleEvents lists for the change.
 */
#include "app/ApplicationStateTracker.h"

#include <QEvent>
#include <QWidget>

namespace app {

using platform::application::State;

// Example: Active to Background yields WillResignActive then DidEnterBackground, passing through
// Inactive as a handset would. Background to Inactive yields only WillEnterForeground.
std::vector<LifecycleEvent> lifecycleEvents(State from, State to) {
    using E = LifecycleEvent;
    if (from == to) return {};
    switch (from) {
        case State::Active:
            return to == State::Background ? std::vector{E::WillResignActive, E::DidEnterBackground}
                                           : std::vector{E::WillResignActive};
        case State::Inactive:
            return to == State::Background ? std::vector{E::DidEnterBackground} : std::vector{E::DidBecomeActive};
        case State::Background:
            return to == State::Active ? std::vector{E::WillEnterForeground, E::DidBecomeActive}
                                       : std::vector{E::WillEnterForeground};
    }
    // Reached only for a State value outside the three handled, and it reports no events.
    return {};
}

ApplicationStateTracker::ApplicationStateTracker(QWidget* window, std::function<void(LifecycleEvent)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    // The tracker is parented to the window, so it is destroyed with it.
    window->installEventFilter(this);
}

State ApplicationStateTracker::stateOf(const QWidget* window) {
    if (!window->isVisible() || window->isMinimized()) return State::Background;
    return window->isActiveWindow() ? State::Active : State::Inactive;
}

void ApplicationStateTracker::update() {
    // The QPointer is null once the window is destroyed, and then nothing is reported.
    if (!window_) return;
    const State from = platform::application::state();
    const State to = stateOf(window_);
    if (from == to) return;
    // The state is stored before the handler runs, so a handler that reads
    // platform::application::state() sees the state it is being told about.
    platform::application::setState(to);
    for (LifecycleEvent e : lifecycleEvents(from, to)) handler_(e);
}

bool ApplicationStateTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::WindowStateChange:
            case QEvent::ActivationChange:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::Hide:
            case QEvent::Show: update(); break;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
