#pragma once
// A clock that stands still until the test moves it. While it lives it is the installed clock (platform/Clock.h)
// and it drives Qt's animations as well, so a talk timer ticks, a toast leaves and a fade ends when the test
// advances time past them, without waiting for them.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Clock.h"

namespace testsupport {

class ManualClock : public platform::Clock {
public:
    // Starts at the time of day of its making. Main thread.
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    TimePoint now() const override;
    // A task with no delay goes to the main queue at once: it needs no time to pass.
    void schedule(Duration delay, Task task) override;

    // Moves time forward by `by`: every task that falls due on the way runs at its time, in order, running
    // animations move frame by frame, and the event loop's ready work runs after each step, as the app would see
    // that time pass. Main thread.
    void advance(Duration by);
    void advanceSecond(int seconds) { advance(std::chrono::seconds(seconds)); }
    // Runs the work that is ready now, with no time passing.
    void settle() { advance(Duration::zero()); }
    // Waits for the work handed to worker threads (files read, requests sent) to end and runs what it handed back to
    // the main thread, until neither has any left, with no time passing; whether the workers ended within `timeout`.
    // What was not started by then shows nothing after it either. Main thread.
    bool settleWork(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    class AnimationDriver;

    void setNow(TimePoint t);
    // Runs, one at a time and in order, each task due by now (tasks they schedule included).
    void runDueTasks();

    mutable std::mutex mutex_;
    TimePoint now_;
    std::multimap<TimePoint, Task> tasks_;  // tasks due at the same time keep the order they came in
    std::unique_ptr<AnimationDriver> driver_;
};

}  // namespace testsupport
