#pragma once
// One thread that owns the SIP engine: it runs posted tasks in order and a tick (the engine's iterate) between
// them, at the pace the tick itself asks for: quickly while the engine is busy, seldom while it idles. A task is
// followed by a tick at once, so what it started goes out without waiting for the next one. The engine library is
// not thread-safe, so every use of it goes through here.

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

    bool isCurrent() const { return std::this_thread::get_id() == id_; }

private:
    void run();

    Tick tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    Task finish_;
    bool stopping_ = false;
    std::mutex joinMutex_;  // stop() may come from two threads at once; one joins
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace sip
