#include "platform/Clock.h"

#include <atomic>

#include <QCoreApplication>
#include <QTimer>

#include "platform/Dispatch.h"

namespace platform {
namespace {

class RealClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }

    void schedule(Duration delay, Task task) override {
        const int ms = static_cast<int>(std::max<Duration::rep>(0, delay.count()));
        // The timer lives on the main thread's event loop; work that arrives after the application has gone is
        // dropped, as the main queue drops it.
        auto arm = [ms, task = std::move(task)]() mutable {
            if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(ms, app, std::move(task));
        };
        if (dispatch::is_main_thread())
            arm();
        else
            dispatch::main_async(std::move(arm));
    }
};

RealClock& realClock() {
    static RealClock* c = new RealClock;  // tasks may still be scheduled while the process exits
    return *c;
}

std::atomic<Clock*> gInstalled{nullptr};

}  // namespace

Clock& clock() {
    Clock* c = gInstalled.load();
    return c ? *c : realClock();
}

void installClock(Clock* clock) {
    gInstalled.store(clock);
}

struct Timer::State {
    Repeat repeat;
    std::function<void()> onTimeout;
    Clock::Duration interval{0};
    bool active = false;
    unsigned generation = 0;  // a restart or stop leaves timeouts armed before it without effect
};

Timer::Timer(Repeat repeat, std::function<void()> onTimeout) : state_(std::make_shared<State>()) {
    state_->repeat = repeat;
    state_->onTimeout = std::move(onTimeout);
}

Timer::~Timer() {
    stop();
}

void Timer::start(Clock::Duration interval) {
    dispatch::assert_main_thread("Timer::start");
    state_->interval = std::max(interval, Clock::Duration(0));
    state_->active = true;
    ++state_->generation;
    arm(state_, clock().now() + state_->interval);
}

void Timer::stop() {
    state_->active = false;
    ++state_->generation;
}

bool Timer::isActive() const {
    return state_->active;
}

void Timer::arm(const std::shared_ptr<State>& state, Clock::TimePoint due) {
    const auto delay = std::chrono::duration_cast<Clock::Duration>(due - clock().now());
    std::weak_ptr<State> weak = state;
    clock().schedule(delay, [weak, generation = state->generation, due] {
        const std::shared_ptr<State> s = weak.lock();  // keeps the state while a timeout destroys its timer
        if (!s || !s->active || s->generation != generation) return;
        if (s->repeat == Repeat::Every) {
            // Counted from when this timeout was due, so a late timeout does not push every later one back; one
            // that comes more than an interval late (the clock jumped) counts from now.
            const Clock::TimePoint now = clock().now();
            Clock::TimePoint next = due + s->interval;
            if (next <= now || next > now + s->interval) next = now + s->interval;
            arm(s, next);
        } else {
            s->active = false;
        }
        s->onTimeout();
    });
}

}  // namespace platform
