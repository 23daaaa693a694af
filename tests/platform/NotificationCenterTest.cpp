/*
 * Tests NotificationCenter: a post reaches only observers of that name, in registration order, and
 * runs them synchronously on the posting thread. Removal, through removeObserver or an
 * ObserverToken leaving scope, stops any further calls. It also works from inside the observer
 * itself, and it blocks until a call running on another thread has returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, PostReachesObserversOfThatNameOnThePostingThread) {
    NotificationCenter center;
    std::vector<std::string> seen;
    std::thread::id observedOn;
    auto a = center.addObserver("callStateChange", [&](const Notification& n) {
        seen.push_back("a" + n.object);
        observedOn = std::this_thread::get_id();
    });
    auto b = center.addObserver("callStateChange", [&](const Notification& n) { seen.push_back("b" + n.object); });
    auto other = center.addObserver("other", [&](const Notification&) { seen.push_back("other"); });

    std::thread poster([&] { center.post("callStateChange", "5"); });
    // The poster's id is read before join, because a joined std::thread reports a default id.
    const auto posterId = poster.get_id();
    poster.join();

    EXPECT_EQ(seen, (std::vector<std::string>{"a5", "b5"}));
    EXPECT_EQ(observedOn, posterId);
    center.removeObserver(a);
    center.removeObserver(b);
    center.removeObserver(other);
}

TEST(NotificationCenter, RemovedObserverIsNeverCalledAgain) {
    NotificationCenter center;
    int calls = 0;
    {
        // The token registers when constructed and removes the observer when the block ends, so
        // only the first post is counted.
        platform::ObserverToken token(
            "n", [&](const Notification&) { ++calls; }, center);
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);

    // An observer may remove itself while it runs.
    NotificationCenter::ObserverId self = 0;
    // self is captured by reference and assigned before any post, so the observer can remove
    // itself. The second post then finds no observer and calls stays at 2.
    self = center.addObserver("n", [&](const Notification&) {
        ++calls;
        center.removeObserver(self);
    });
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, RemovalWaitsForACallRunningOnAnotherThread) {
    NotificationCenter center;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto id = center.addObserver("slow", [&](const Notification&) {
        inside = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    std::thread poster([&] { center.post("slow"); });
    while (!inside) std::this_thread::yield();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    // Here the observer is spinning inside post on the poster thread. removeObserver must block
    // until the releaser frees it about 50 ms later, so finished is already true when it returns.
    center.removeObserver(id);
    EXPECT_TRUE(finished) << "removeObserver returned while the observer was still running";
    poster.join();
    releaser.join();
}
