#include "sip/EngineThread.h"

namespace sip {

EngineThread::EngineThread(Tick tick) : tick_(std::move(tick)) {
    std::unique_lock lock(mutex_);
    thread_ = std::thread([this] { run(); });
    id_ = thread_.get_id();
}

EngineThread::~EngineThread() {
    stop();
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable() && isCurrent()) thread_.detach();
}

bool EngineThread::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

bool EngineThread::sync(Task task) {
    if (isCurrent()) {
        task();
        return true;
    }
    // A plain mutex and condition rather than a future: race checkers understand them.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    if (!post([&] {
            task();
            std::lock_guard lock(doneMutex);
            done = true;
            doneSignal.notify_one();
        }))
        return false;
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    return true;
}

void EngineThread::stop(Task finish) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            stopping_ = true;
            finish_ = std::move(finish);
        }
    }
    wake_.notify_one();
    if (isCurrent()) return;
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
}

void EngineThread::run() {
    {
        // The constructor holds the lock until id_ is written, so isCurrent() is right from the first task on.
        std::lock_guard lock(mutex_);
    }
    auto nextTick = std::chrono::steady_clock::now();
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, nextTick, [this] { return !tasks_.empty() || stopping_; });
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            } else if (stopping_) {
                break;
            }
        }
        if (task) task();
        // A task is answered by a tick at once; otherwise ticks keep the pace the last one asked for.
        const auto now = std::chrono::steady_clock::now();
        if (task || now >= nextTick) nextTick = now + (tick_ ? tick_() : std::chrono::milliseconds(20));
    }
    Task finish;
    {
        std::lock_guard lock(mutex_);
        finish = std::move(finish_);
    }
    if (finish) finish();
}

}  // namespace sip
