#include "platform/Dispatch.h"

#include <condition_variable>
#include <future>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace dispatch {
namespace {

thread_local const SerialQueue* tCurrentQueue = nullptr;
thread_local bool tInGlobalTask = false;

// A pool of detached worker threads. It is never destroyed: tasks may still be running while the process exits.
class Pool {
public:
    void submit(Task task) {
        std::unique_lock lock(mutex_);
        ++pending_;
        tasks_.push_back(std::move(task));
        // Idle workers that were woken may not have taken their task yet: only as many queued tasks as there are
        // idle workers are sure to start now; any more need a new worker.
        if (tasks_.size() > static_cast<size_t>(idle_) && threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { work(); }).detach();
        } else {
            wake_.notify_one();
        }
    }

    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return pending_;
    }

private:
    static constexpr int kMaxThreads = 64;
    static constexpr auto kIdleExit = std::chrono::seconds(10);

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool gotTask = wake_.wait_for(lock, kIdleExit, [this] { return !tasks_.empty(); });
            --idle_;
            if (!gotTask) {
                --threads_;
                return;
            }
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            --pending_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    int threads_ = 0;
    int idle_ = 0;
    std::size_t pending_ = 0;  // queued or running
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

// The main queue lives as long as the application object. Work that arrives for it after the application has
// gone (a reply landing while the process exits) has nobody left to run it and is dropped.
QCoreApplication* app() {
    return QCoreApplication::instance();
}

}  // namespace

bool is_main_thread() {
    QCoreApplication* a = QCoreApplication::instance();
    return a && QThread::currentThread() == a->thread();
}

void assert_main_thread(const char* where) {
    if (!is_main_thread()) {
        platform::logf("%s must run on the main thread", where);
        std::abort();
    }
}

void main_async(Task task) {
    if (QCoreApplication* a = app()) QMetaObject::invokeMethod(a, std::move(task), Qt::QueuedConnection);
}

void main_sync(Task task) {
    if (is_main_thread()) {
        task();
        return;
    }
    if (QCoreApplication* a = app()) QMetaObject::invokeMethod(a, std::move(task), Qt::BlockingQueuedConnection);
}

void global_async(Task task) {
    pool().submit([task = std::move(task)] {
        tInGlobalTask = true;
        task();
        tInGlobalTask = false;
    });
}

std::size_t pending_worker_tasks() {
    return pool().pending();
}

void after(double seconds, Task task) {
    const auto delay = std::chrono::milliseconds(seconds <= 0 ? 0 : static_cast<long long>(seconds * 1000.0 + 0.5));
    platform::clock().schedule(delay, std::move(task));
}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(label)));
}

void SerialQueue::async(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (scheduled_) return;
    scheduled_ = true;
    pool().submit([self = shared_from_this()] { self->drain(); });
}

void SerialQueue::sync(Task task) {
    if (tCurrentQueue == this) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

void SerialQueue::drain() {
    const SerialQueue* outer = tCurrentQueue;
    tCurrentQueue = this;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                scheduled_ = false;
                break;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
    tCurrentQueue = outer;
}

std::string current_queue_label() {
    if (tCurrentQueue) return tCurrentQueue->label();
    if (is_main_thread()) return "main";
    if (tInGlobalTask) return "global";
    return {};
}

}  // namespace dispatch
