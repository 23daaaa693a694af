#pragma once
// Drives NetManager in a test: one request, what came back and on which thread, and what it asked the presenter to
// show.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/NetManager.h"

struct Outcome {
    std::mutex mutex;
    int successes = 0, failures = 0;
    std::optional<Json> reply;
    std::optional<std::string> error;
    bool successOnMain = false, failureOnMain = false;
    // The end-of-request continuation: how often it ran, whether always on the main thread, and how many
    // continuations had run before it first did (-1: it never ran).
    int ends = 0;
    bool endsOnMain = true;
    int continuationsBeforeEnd = -1;

    bool finished() {
        std::lock_guard lock(mutex);
        return successes + failures > 0;
    }
};

// What NetManager asked its presenter to show, from whichever threads it asked.
class Shown {
public:
    struct Alert {
        std::string message, button;
        bool operator==(const Alert&) const = default;
    };
    struct Message {
        std::string text;
        double seconds;
        bool operator==(const Message&) const = default;
    };

    // A presenter that records into this.
    static NetManager::Presenter presenter(const std::shared_ptr<Shown>& shown);

    std::vector<Alert> alerts() const;
    std::vector<Message> messages() const;
    // Whether a loading overlay is up, and how many were shown and removed.
    bool loading() const;
    int loadingShown() const;
    int loadingRemoved() const;
    // Forgets the alerts and messages so far.
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Alert> alerts_;
    std::vector<Message> messages_;
    int loadingShown_ = 0, loadingRemoved_ = 0;
};

// A recording presenter, the return-to-login hook counted, and requests whose outcome the test waits for.
class NetClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<Outcome> send(const std::string& url, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& values);
    // Sends and waits until a continuation ran; fails the test if none did.
    std::shared_ptr<Outcome> sendAndWait(const std::string& url, const std::vector<std::string>& keys,
                                         const std::vector<std::string>& values);
    // Sends a request that no continuation answers and waits until `text` is shown (a message of a second or an
    // alert with the button "确定"); then checks that no continuation ran and the loading overlay has gone.
    void sendExpectingOnly(const std::string& url, const std::vector<std::string>& keys,
                           const std::vector<std::string>& values, const std::string& text);

    // A message of `text` that stays a second.
    bool messageShown(const std::string& text) const;
    // An alert of `message` whose one button is "确定".
    bool alertShown(const std::string& message) const;

    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
    // Every request sent: at the end of each test each must have ended once, on the main thread, after its
    // continuation (when one ran).
    std::vector<std::shared_ptr<Outcome>> sent;
    std::shared_ptr<std::atomic<int>> returnsToLogin = std::make_shared<std::atomic<int>>(0);
};
