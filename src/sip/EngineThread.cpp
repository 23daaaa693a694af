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
        wakeLocked();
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
            wakeLocked();
        }
    }
    wake_.notify_one();
    if (isCurrent()) return;
    std::lock_guard lock(joinMutex_);
    if (thread_.joinable()) thread_.join();
}

void EngineThread::setSleeper(Sleeper* sleeper) {
    std::lock_guard lock(mutex_);
    sleeper_ = sleeper;
}

void EngineThread::wakeLocked() {
    if (!sleeping_ || woken_) return;
    woken_ = true;
    sleeper_->wake();
}

void EngineThread::run() {
    {
        // The constructor holds the lock until id_ is written, so isCurrent() is right from the first task on.
        std::lock_guard lock(mutex_);
    }
    using Clock = std::chrono::steady_clock;
    auto nextTick = Clock::now();
    for (;;) {
        Task task;
        Sleeper* sleeper = nullptr;
        auto now = Clock::now();
        {
            std::unique_lock lock(mutex_);
            if (!sleeper_) {
                wake_.wait_until(lock, nextTick, [this] { return !tasks_.empty() || stopping_; });
                now = Clock::now();
            }
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            } else if (stopping_) {
                break;
            } else if (sleeper_ && now < nextTick) {
                // Decided under the lock that sees the queue empty: a task posted from here on wakes the sleep.
                sleeper = sleeper_;
                sleeping_ = true;
                woken_ = false;
            }
        }
        if (sleeper) {
            sleeper->sleep(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now));
            std::lock_guard lock(mutex_);
            sleeping_ = false;
            continue;
        }
        if (task) task();
        // A task is answered by a tick at once; otherwise ticks keep the pace the last one asked for.
        now = Clock::now();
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
