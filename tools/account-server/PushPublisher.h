#pragma once
// The account server's end of the push channel: it publishes custom push messages to an account's alias through the
// MQTT broker, as the app's push client expects them (a JSON object whose "content" is the message's text, on
// "kelang/<application key>/alias/<alias>"). It connects with a user name and password of its own, since the broker
// lets only the server publish to the aliases; it stays connected on a thread of its own and reconnects by itself.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>

struct mosquitto;

struct PushPublisherOptions {
    std::string host;
    int port = 1883;
    std::string appKey;
    std::string user;      // empty: connects anonymously
    std::string password;  // never logged
};

class PushPublisher {
public:
    using Log = std::function<void(const std::string& line)>;
    PushPublisher(PushPublisherOptions options, Log log);
    ~PushPublisher();
    PushPublisher(const PushPublisher&) = delete;
    PushPublisher& operator=(const PushPublisher&) = delete;

    // Sends `content` (any text) to the alias, at least once; false when the alias cannot name a topic or the broker
    // is not connected. With a wait, returns once the broker has taken the message (false when it has not within
    // the wait): it has then handed it to the alias's subscribers.
    bool publish(const std::string& alias, const std::string& content,
                 std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool isConnected() const { return connected_; }

    // The topic of an alias; empty for an alias that is not a plain name (it would reach other aliases' topics).
    static std::string topicFor(const std::string& appKey, const std::string& alias);

private:
    PushPublisherOptions options_;
    Log log_;
    std::atomic<bool> connected_ = false;
    std::mutex mutex_;
    std::mutex ackMutex_;
    std::condition_variable acked_;
    std::set<int> waiting_;  // messages someone waits for the broker to take
    std::set<int> taken_;    // those of them the broker has acknowledged
    mosquitto* mosq_ = nullptr;
};
