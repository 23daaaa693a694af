#pragma once
// The time source of the screens: what time it is, and when delayed work on the main thread runs. Every timer and
// delay a screen waits on (talk timer, dismissal a second after a call, long press, toast durations, the guide's
// fade) is counted by the installed clock. The real clock reads the system clock and arms Qt timers; a test installs
// a clock it moves forward by hand, so a 1-second talk timer is checked in microseconds instead of waited for.

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class Clock {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = std::chrono::system_clock::time_point;
    using Task = std::function<void()>;

    virtual ~Clock() = default;

    // The time of day.
    virtual TimePoint now() const = 0;
    // Runs `task` on the main thread once `delay` has passed. Any thread.
    virtual void schedule(Duration delay, Task task) = 0;
};

// The installed clock: the real one unless a test installed another.
Clock& clock();
// Makes `clock` the one screens read from now on (nullptr: the real clock again). The caller keeps it alive while
// it is installed.
void installClock(Clock* clock);

// A timer on the main thread counted by the installed clock: once, or every interval until stopped. Destroying it
// stops it; a timeout already due then never runs.
class Timer {
public:
    enum class Repeat { Once, Every };

    Timer(Repeat repeat, std::function<void()> onTimeout);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // (Re)starts it: the first timeout comes `interval` from now.
    void start(Clock::Duration interval);
    void stop();
    bool isActive() const;

private:
    struct State;
    static void arm(const std::shared_ptr<State>& state, Clock::TimePoint due);

    std::shared_ptr<State> state_;
};

}  // namespace platform
