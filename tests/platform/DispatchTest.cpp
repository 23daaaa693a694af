/*
 * Tests the dispatch layer: serial queues run tasks in the order they were submitted and report
 * their own label, sync runs in place when called from its own queue or from the main thread,
 * workers can hand work to the main thread, delayed work lands on the main thread, and the global
 * pool runs blocked tasks side by side. Each test submits work and then waits before checking
 * results, either through a final sync or by polling atomics with testsupport::waitUntil.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/Dispatch.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

TEST(Dispatch, SerialQueueRunsTasksInOrderUnderItsLabel) {
    auto queue = dispatch::SerialQueue::create("book");
    std::vector<int> order;
    std::vector<std::string> labels;
    for (int i = 0; i < 200; ++i)
        queue->async([&, i] {
            order.push_back(i);
            // Only tasks 0, 50, 100 and 150 record a label, so exactly four entries are expected,
            // each "book".
            if (i % 50 == 0) labels.push_back(dispatch::current_queue_label());
        });
    // An empty sync task queued behind the 200 async ones returns only once all of them have run,
    // so order and labels can be read without a lock afterwards.
    queue->sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(labels, std::vector<std::string>(4, "book"));
}

TEST(Dispatch, SyncFromTheQueueItselfRunsInline) {
    auto queue = dispatch::SerialQueue::create("inner");
    bool ran = false;
    // The inner sync is issued from a task already running on this queue. Waiting for the queue
    // there would never return, so it has to run in place for ran to become true.
    queue->sync([&] { queue->sync([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TEST(Dispatch, MainQueueRunsOnTheMainThread) {
    EXPECT_TRUE(dispatch::is_main_thread());
    bool inline_ran = false;
    dispatch::main_sync([&] { inline_ran = true; });
    EXPECT_TRUE(inline_ran) << "main_sync on the main thread runs inline";

    std::atomic<bool> onMain{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        dispatch::main_async([&] {
            onMain = dispatch::is_main_thread();
            done = true;
        });
    });
    // The worker only posts and exits, so joining it says nothing about the task; the task's
    // effect is seen later through done.
    worker.join();
    EXPECT_TRUE(testsupport::waitUntil([&] { return done.load(); }));
    EXPECT_TRUE(onMain);
}

TEST(Dispatch, MainSyncFromAWorkerWaitsForTheMainThread) {
    std::atomic<int> value{0};
    std::atomic<bool> finished{false};
    dispatch::global_async([&] {
        // value ends at 1 only if the block ran on the main thread, at -1 if main_sync ran it on
        // the worker, and stays 0 if it never ran.
        dispatch::main_sync([&] { value = dispatch::is_main_thread() ? 1 : -1; });
        finished = true;
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished.load(); }));
    EXPECT_EQ(value, 1);
}

TEST(Dispatch, AfterRunsLaterOnTheMainThread) {
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> fired{false};
    dispatch::after(0.2, [&] { fired = dispatch::is_main_thread(); });
    // 50 ms into the 200 ms delay the task must not have fired. The later bound allows 10 ms less
    // than the delay for clock slack.
    testsupport::spin(50ms);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fired.load(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
}

// Tasks that wait on each other only finish when the pool gives each its own thread, as a request waiting on the
// network must not hold up the others.
TEST(Dispatch, GlobalTasksRunConcurrently) {
    constexpr int kTasks = 12;
    std::atomic<int> arrived{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < kTasks; ++i)
        dispatch::global_async([&] {
            ++arrived;
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (arrived < kTasks && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
            if (arrived == kTasks) ++finished;
        });
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished == kTasks; }, 10s));
}
