#pragma once
// One thread that owns the SIP engine: it runs posted tasks in order and a periodic tick (the engine's iterate)
// between them. The engine library is not thread-safe, so every use of it goes through here.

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

    // Starts the thread; `tick` runs about every `period` while no task is waiting. Throws std::system_error when
    // the thread cannot be made.
    EngineThread(Task tick, std::chrono::milliseconds period);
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

    Task tick_;
    std::chrono::milliseconds period_;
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
