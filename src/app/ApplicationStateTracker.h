#pragma once
// The application's state on the desktop comes from its window: minimised or hidden is the background, shown and
// focused is active, shown without focus is inactive. The tracker reports each change to the platform layer and
// runs the lifecycle callbacks a handset would run for that change, in the handset's order.

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

#include "platform/Application.h"

class QWidget;

namespace app {

enum class LifecycleEvent { WillResignActive, DidEnterBackground, WillEnterForeground, DidBecomeActive };

// The callbacks a change of state runs, in order (none when the state stays).
std::vector<LifecycleEvent> lifecycleEvents(platform::application::State from, platform::application::State to);

class ApplicationStateTracker : public QObject {
    Q_OBJECT
public:
    ApplicationStateTracker(QWidget* window, std::function<void(LifecycleEvent)> handler);

    // The state the window shows now.
    static platform::application::State stateOf(const QWidget* window);
    // Compares the window's state with the last one reported and reports the difference.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<void(LifecycleEvent)> handler_;
};

}  // namespace app
