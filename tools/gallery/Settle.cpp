#include "Settle.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"

namespace gallery {
namespace {

// Notes when the application last handled an event that may change what a screen shows: queued work, timers,
// input, layout. Painting changes nothing (a shot renders the screen itself), nor does a step of an animation that
// loops for ever (`stillAnimations` stops those at their start).
class EventWatch : public QObject {
public:
    EventWatch() {
        sinceLast_.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    qint64 quietFor() const { return sinceLast_.elapsed(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool drawing = type == QEvent::Paint || type == QEvent::UpdateRequest ||
                             (type == QEvent::Timer && object->inherits("QAnimationDriver"));
        if (!drawing) sinceLast_.restart();
        return false;
    }

private:
    QElapsedTimer sinceLast_;
};

// The animations of the screens now running: the ones that end (a slide, a fade, a scroll) and the ones that loop.
std::pair<std::vector<QAbstractAnimation*>, std::vector<QAbstractAnimation*>> runningAnimations() {
    std::vector<QAbstractAnimation*> ending, looping;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAbstractAnimation* a : top->findChildren<QAbstractAnimation*>()) {
            if (a->state() != QAbstractAnimation::Running) continue;
            (a->loopCount() < 0 ? looping : ending).push_back(a);
        }
    }
    return {ending, looping};
}

// A screen is still once nothing has happened for this long, no animation that ends is running and no work is
// left on the worker threads (a picture decoded, a file read, a request answered).
constexpr int kQuietMs = 5;

}  // namespace

void waitUntil(const std::function<bool()>& done, int atMostMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < atMostMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Nothing left to handle for now: wait a little instead of asking again at once, which would take a core
        // from the workers the screen may be waiting for.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void settle(int atMostMs) {
    static const EventWatch* watch = new EventWatch;
    QElapsedTimer timer;
    timer.start();
    QApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        waitUntil(
            [] {
                return watch->quietFor() >= kQuietMs && dispatch::pending_worker_tasks() == 0 &&
                       runningAnimations().first.empty();
            },
            static_cast<int>(std::max<qint64>(0, atMostMs - timer.elapsed())));
        // A worker's last task may have left work for the main thread just before it ended.
        QApplication::processEvents(QEventLoop::AllEvents);
        if (watch->quietFor() >= kQuietMs || timer.elapsed() >= atMostMs) return;
    }
}

void stillAnimations() {
    for (QAbstractAnimation* a : runningAnimations().second) {
        a->pause();
        a->setCurrentTime(0);
    }
}

}  // namespace gallery
