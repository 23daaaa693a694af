#pragma once
// Drives NetManager in a test: one request, what came back and on which thread, and the screen's state.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/NetManager.h"
#include "ui/Window.h"

struct Outcome {
    std::mutex mutex;
    int successes = 0, failures = 0;
    std::optional<Json> reply;
    std::optional<std::string> error;
    bool successOnMain = false, failureOnMain = false;

    bool finished() {
        std::lock_guard lock(mutex);
        return successes + failures > 0;
    }
};

// A key window, the return-to-login hook counted, and requests whose outcome the test waits for.
class NetClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<Outcome> send(const std::string& url, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& values);
    // Sends and waits until a continuation ran; fails the test if none did.
    std::shared_ptr<Outcome> sendAndWait(const std::string& url, const std::vector<std::string>& keys,
                                         const std::vector<std::string>& values);
    // Sends a request that no continuation answers and waits until `shown` is on screen (a message or an alert
    // text); then checks that no continuation ran and the loading overlay has gone.
    void sendExpectingOnly(const std::string& url, const std::vector<std::string>& keys,
                           const std::vector<std::string>& values, const std::string& shown);

    static bool messageShown(const std::string& text);
    static bool alertShown(const std::string& message);

    std::unique_ptr<ui::Window> window;
    std::shared_ptr<std::atomic<int>> returnsToLogin = std::make_shared<std::atomic<int>>(0);
};
