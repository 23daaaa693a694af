#pragma once
// Dispatch queues in the shape the screens and services expect:
//   main_async / main_sync   the main (GUI) thread's event loop; main_sync runs inline when already on it
//   SerialQueue(label)       tasks run one after another, in order, on a worker thread
//   global_async             tasks run concurrently on the shared worker pool
//   after                    a task on the main thread after a delay, counted by the installed clock (Clock.h)
// Worker threads come from one pool that grows while every worker is busy (a request waiting on the network must
// not starve the others) and shrinks again when idle. The main thread is the thread of the QCoreApplication.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace dispatch {

using Task = std::function<void()>;

bool is_main_thread();
void assert_main_thread(const char* where);

void main_async(Task task);
void main_sync(Task task);
void global_async(Task task);
void after(double seconds, Task task);
// How many tasks the worker pool holds, queued or running (global tasks and serial queues' turns): tools that wait
// for the app's work to end ask it.
std::size_t pending_worker_tasks();

class SerialQueue : public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create(std::string label);

    void async(Task task);
    // Runs the task on the queue and waits for it; inline when called from a task of this queue.
    void sync(Task task);
    const std::string& label() const { return label_; }

private:
    explicit SerialQueue(std::string label) : label_(std::move(label)) {}
    void drain();

    std::string label_;
    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool scheduled_ = false;
};

// The label of the serial queue whose task runs on this thread: "main" on the main thread, "global" in a global
// task, empty elsewhere.
std::string current_queue_label();

}  // namespace dispatch
