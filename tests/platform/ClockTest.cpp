// Timers and delays counted by the installed clock, here a manual one.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "support/ManualClock.h"

using namespace std::chrono_literals;
using platform::Timer;

// Nothing runs until the manual clock advances. At 999 ms the tick at 400, the worker's delay at
// 500 and the tick at 800 have run, and at 1000 ms "after" runs before "once" because it was asked
// for first. By 3 s the repeating timer has ticked at 400, 800 and so on up to 2800, seven times.
TEST(Clock, DelaysAndTimersRunOnTheMainThreadWhenTheClockReachesThem) {
    testsupport::ManualClock clock;
    std::vector<std::string> ran;
    auto note = [&](const char* what) {
        return [&ran, what] { ran.push_back(dispatch::is_main_thread() ? what : "off the main thread"); };
    };
    dispatch::after(1.0, note("after"));
    // A delay asked for from a worker thread still runs on the main thread.
    std::thread([&] { dispatch::after(0.5, note("after from a worker")); }).join();
    Timer every(Timer::Repeat::Every, note("tick"));
    every.start(400ms);
    Timer once(Timer::Repeat::Once, note("once"));
    once.start(1s);

    clock.advance(999ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"tick", "after from a worker", "tick"}));
    clock.advance(1ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"tick", "after from a worker", "tick", "after", "once"}))
        << "what falls due together runs in the order it was asked for";
    EXPECT_FALSE(once.isActive());
    EXPECT_TRUE(every.isActive());
    clock.advanceSecond(2);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "tick"), 7);
}

TEST(Clock, ARestartedStoppedOrDestroyedTimerDropsWhatWasArmedBefore) {
    testsupport::ManualClock clock;
    int fired = 0;
    Timer timer(Timer::Repeat::Once, [&] { ++fired; });
    timer.start(100ms);
    clock.advance(50ms);
    // Restarting at 50 ms re-arms from 50 ms, so the timer fires at 150 ms, not at 100 ms.
    timer.start(100ms);
    clock.advance(99ms);
    EXPECT_EQ(fired, 0) << "a restart counts from the restart";
    clock.advance(1ms);
    EXPECT_EQ(fired, 1);

    timer.start(100ms);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    clock.advance(200ms);
    EXPECT_EQ(fired, 1);

    // A timeout that destroys its own timer.
    std::unique_ptr<Timer> owned;
    // The callback destroys its own timer on its first run at 10 ms, so the remaining 90 ms add no
    // ticks and fired goes only from 1 to 2.
    owned = std::make_unique<Timer>(Timer::Repeat::Every, [&] {
        ++fired;
        owned.reset();
    });
    owned->start(10ms);
    clock.advance(100ms);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(owned, nullptr);

    {
        // A timer destroyed at the end of its scope drops its armed tick, so fired stays 2.
        Timer gone(Timer::Repeat::Every, [&] { ++fired; });
        gone.start(10ms);
    }
    clock.advance(100ms);
    EXPECT_EQ(fired, 2);
}
