/*
 * Provides the fixture behind the network client tests. Shown records, under one mutex, every
 * alert, message and loading overlay that NetManager asks for, from any thread. SetUp installs
 * that recorder, pins reachability, and counts returns to login. send wraps each request with
 * three continuations that write into a shared Outcome, and sendAndWait and sendExpectingOnly wait
 * on it. TearDown then checks that every sent request ended once, on the main thread, after its
 * continuation, and removes the hooks.
 */
#include <gtest/gtest.h>

#include "NetClient.h"

#include <algorithm>

#include "platform/Dispatch.h"
#include "platform/Reachability.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

NetManager::Presenter Shown::presenter(const std::shared_ptr<Shown>& shown) {
    NetManager::Presenter presenter;
    // Each closure holds the shared_ptr, so the recorder stays alive as long as NetManager keeps a
    // copy of the presenter.
    presenter.alert = [shown](const std::string& message, const std::string& button) {
        std::lock_guard lock(shown->mutex_);
        shown->alerts_.push_back({message, button});
    };
    presenter.message = [shown](const std::string& text, double seconds) {
        std::lock_guard lock(shown->mutex_);
        shown->messages_.push_back({text, seconds});
    };
    presenter.showLoading = [shown] {
        std::lock_guard lock(shown->mutex_);
        ++shown->loadingShown_;
        // The returned closure only counts removals. If it were called twice, the counts would
        // stop balancing and TearDown would report it.
        return std::function<void()>([shown] {
            std::lock_guard lock(shown->mutex_);
            ++shown->loadingRemoved_;
        });
    };
    return presenter;
}

std::vector<Shown::Alert> Shown::alerts() const {
    std::lock_guard lock(mutex_);
    return alerts_;
}

std::vector<Shown::Message> Shown::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool Shown::loading() const {
    std::lock_guard lock(mutex_);
    return loadingShown_ > loadingRemoved_;
}

int Shown::loadingShown() const {
    std::lock_guard lock(mutex_);
    return loadingShown_;
}

int Shown::loadingRemoved() const {
    std::lock_guard lock(mutex_);
    return loadingRemoved_;
}

// Loading counts are left as they are, so TearDown's balance check still covers overlays shown
// before the clear.
void Shown::clear() {
    std::lock_guard lock(mutex_);
    alerts_.clear();
    messages_.clear();
}

void NetClientTest::SetUp() {
    NetManager::setPresenter(Shown::presenter(shown));
    // Reachability is forced on for the test; TearDown gives the control back by passing nullopt.
    platform::Reachability::forceStatus(true);
    // Captures the shared counter, not the fixture. It fails if NetManager calls the hook off the
    // main thread.
    NetManager::setReturnToLogin([count = returnsToLogin] {
        dispatch::assert_main_thread("return to login");
        ++*count;
    });
}

void NetClientTest::TearDown() {
    // Let what the last request put on the main queue run.
    testsupport::spin(50ms);
    for (const auto& outcome : sent) {
        // Gives each request up to 15 seconds for its end continuation to run, including requests
        // that no other continuation answered.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                std::lock_guard lock(outcome->mutex);
                return outcome->ends > 0;
            },
            15s))
            << "the end-of-request continuation never ran";
        std::lock_guard lock(outcome->mutex);
        EXPECT_EQ(outcome->ends, 1);
        EXPECT_TRUE(outcome->endsOnMain);
        // For a request that only showed a message, both sides of this check are 0.
        EXPECT_EQ(outcome->continuationsBeforeEnd, outcome->successes + outcome->failures)
            << "it runs after the continuation";
    }
    EXPECT_EQ(shown->loadingRemoved(), shown->loadingShown()) << "each loading overlay is removed once";
    // Empty hooks keep later tests from calling into this fixture's recorder.
    NetManager::setPresenter({});
    NetManager::setReturnToLogin({});
    platform::Reachability::forceStatus(std::nullopt);
}

std::shared_ptr<Outcome> NetClientTest::send(const std::string& url, const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values) {
    // Each continuation holds the Outcome, so it stays alive until all of them have run, even if
    // the test drops its copy.
    auto outcome = std::make_shared<Outcome>();
    NetManager::requestWithURLString(
        url, keys, values,
        [outcome](std::optional<Json> reply) {
            std::lock_guard lock(outcome->mutex);
            ++outcome->successes;
            outcome->reply = std::move(reply);
            outcome->successOnMain = dispatch::is_main_thread();
        },
        [outcome](std::optional<std::string> error) {
            std::lock_guard lock(outcome->mutex);
            ++outcome->failures;
            outcome->error = std::move(error);
            outcome->failureOnMain = dispatch::is_main_thread();
        },
        [outcome] {
            std::lock_guard lock(outcome->mutex);
            // The count is taken only on the first end. For example, a success followed by the end
            // records 1.
            if (++outcome->ends == 1) outcome->continuationsBeforeEnd = outcome->successes + outcome->failures;
            // Starts true and is ANDed on every run, so a single run off the main thread makes it
            // false.
            outcome->endsOnMain = outcome->endsOnMain && dispatch::is_main_thread();
        });
    sent.push_back(outcome);
    return outcome;
}

std::shared_ptr<Outcome> NetClientTest::sendAndWait(const std::string& url, const std::vector<std::string>& keys,
                                                    const std::vector<std::string>& values) {
    auto outcome = send(url, keys, values);
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->finished(); }, 15s)) << "no continuation ran";
    return outcome;
}

void NetClientTest::sendExpectingOnly(const std::string& url, const std::vector<std::string>& keys,
                                      const std::vector<std::string>& values, const std::string& text) {
    // Clearing first means the count checked at the end covers only this request.
    shown->clear();
    auto outcome = send(url, keys, values);
    EXPECT_TRUE(testsupport::waitUntil([&] { return messageShown(text) || alertShown(text); }, 15s))
        << "\"" << text << "\" never showed";
    // Gives a late continuation or a second message time to appear before the checks below.
    testsupport::spin(100ms);
    EXPECT_FALSE(outcome->finished()) << "no continuation runs";
    EXPECT_FALSE(shown->loading());
    EXPECT_EQ(shown->messages().size() + shown->alerts().size(), 1u) << "only \"" << text << "\" showed";
}

bool NetClientTest::messageShown(const std::string& text) const {
    const auto messages = shown->messages();
    // Matches only a message with this text lasting exactly 1.0 second.
    return std::find(messages.begin(), messages.end(), Shown::Message{text, 1.0}) != messages.end();
}

bool NetClientTest::alertShown(const std::string& message) const {
    const auto alerts = shown->alerts();
    return std::find(alerts.begin(), alerts.end(), Shown::Alert{message, "确定"}) != alerts.end();
}
