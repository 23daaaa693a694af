#pragma once
// One thread that owns the SIP engine: it runs posted tasks in order and a tick (the engine's iterate) between
// them, at the pace the tick itself asks for. A task is followed by a tick at once, so what it started goes out
// without waiting for the next one. The engine library is not thread-safe, so every use of it goes through here.
//
// Between ticks the thread sleeps on its own, or, once the engine is up, on a Sleeper the engine provides: one that
// also wakes for the engine's sockets and timers, so that a long pause between ticks loses nothing that arrives.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sip {

class EngineThread {
public:
    using Task = std::function<void()>;
    // Runs the engine once; returns how long to wait before the next tick.
    using Tick = std::function<std::chrono::milliseconds()>;

    // How the thread waits between ticks. sleep() runs on the thread and returns early once wake() is called;
    // wake() comes from any thread, and a wake that comes before the sleep ends that sleep at once.
    class Sleeper {
    public:
        virtual ~Sleeper() = default;
        virtual void sleep(std::chrono::milliseconds most) = 0;
        virtual void wake() = 0;
    };

    // Starts the thread. Throws std::system_error when the thread cannot be made.
    explicit EngineThread(Tick tick);
    // Runs the remaining tasks, then `finish` (if any was given to stop) on the thread, and joins it.
    ~EngineThread();

    // Fire and forget; false once the thread is stopping.
    bool post(Task task);
    // Runs the task on the thread and waits for it; inline when called on the thread. False once stopping.
    bool sync(Task task);
    // Asks the thread to run `finish` after the queued tasks and end. Joins it unless called on the thread itself
    // (then the destructor joins).
    void stop(Task finish = {});

    // Sleeps on `sleeper` from now on (null: on the thread's own condition again). Call on the thread; the sleeper
    // must stay alive until it is replaced.
    void setSleeper(Sleeper* sleeper);

    bool isCurrent() const { return std::this_thread::get_id() == id_; }

private:
    void run();
    // Wakes the thread for new work; called with mutex_ held.
    void wakeLocked();

    Tick tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    Task finish_;
    bool stopping_ = false;
    Sleeper* sleeper_ = nullptr;
    bool sleeping_ = false;  // the thread is (about to be) in sleeper_->sleep()
    bool woken_ = false;     // and a wake for that sleep is already on its way
    std::mutex joinMutex_;   // stop() may come from two threads at once; one joins
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace sip
