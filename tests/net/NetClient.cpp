#include <gtest/gtest.h>

#include "NetClient.h"

#include "platform/Dispatch.h"
#include "platform/Reachability.h"
#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Toast.h"

using namespace std::chrono_literals;

void NetClientTest::SetUp() {
    window = std::make_unique<ui::Window>(ui::Size{375, 667});
    window->makeKeyAndVisible();
    platform::Reachability::forceStatus(true);
    NetManager::setReturnToLogin([count = returnsToLogin] {
        dispatch::assert_main_thread("return to login");
        ++*count;
    });
}

void NetClientTest::TearDown() {
    // Let what the last request put on the main queue run before its window goes.
    testsupport::spin(50ms);
    NetManager::setReturnToLogin({});
    platform::Reachability::forceStatus(std::nullopt);
    window.reset();
}

std::shared_ptr<Outcome> NetClientTest::send(const std::string& url, const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values) {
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
        });
    return outcome;
}

std::shared_ptr<Outcome> NetClientTest::sendAndWait(const std::string& url, const std::vector<std::string>& keys,
                                                    const std::vector<std::string>& values) {
    auto outcome = send(url, keys, values);
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->finished(); }, 15s)) << "no continuation ran";
    return outcome;
}

void NetClientTest::sendExpectingOnly(const std::string& url, const std::vector<std::string>& keys,
                                      const std::vector<std::string>& values, const std::string& shown) {
    auto outcome = send(url, keys, values);
    // The text may still show from an earlier request: the reply to this one is in once the loading overlay goes.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (messageShown(shown) || alertShown(shown)) && !ui::isLoadingShown(); }, 15s))
        << "\"" << shown << "\" never showed";
    testsupport::spin(100ms);
    EXPECT_FALSE(outcome->finished()) << "no continuation runs";
}

bool NetClientTest::messageShown(const std::string& text) {
    for (const auto& m : ui::visibleMessages())
        if (m == text) return true;
    return false;
}

bool NetClientTest::alertShown(const std::string& message) {
    for (const auto* alert : ui::AlertView::visibleAlerts())
        if (alert->message() == message) return true;
    return false;
}
