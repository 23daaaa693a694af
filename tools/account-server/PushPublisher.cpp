/*
 * Publishes JSON messages to per-alias MQTT topics through a mosquitto client whose network loop
 * runs on its own thread. Callbacks run on that thread and reach the object through the userdata
 * pointer: the connect and disconnect callbacks keep connected_ current, and the publish callback
 * records acknowledged message ids. publish() queues a QoS 1 message and, given a wait, blocks on
 * acked_ until its id appears in taken_.
 */
#include "PushPublisher.h"

#include <mosquitto.h>

#include <nlohmann/json.hpp>

namespace {

constexpr int kQos = 1;
constexpr int kKeepAliveSeconds = 30;

}  // namespace

PushPublisher::PushPublisher(PushPublisherOptions options, Log log)
    : options_(std::move(options)), log_(std::move(log)) {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(nullptr, true, this);
    if (!mosq_) return;
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) {
        auto* publisher = static_cast<PushPublisher*>(self);
        publisher->connected_ = rc == 0;
        publisher->log_(rc == 0 ? "push broker connected"
                                : std::string("push broker refused: ") + mosquitto_connack_string(rc));
    });
    mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* self, int mid) {
        auto* publisher = static_cast<PushPublisher*>(self);
        {
            std::lock_guard lock(publisher->ackMutex_);
            // Only ids that some publish() call waits for are recorded, so taken_ does not fill
            // with acknowledgements nobody collects.
            if (publisher->waiting_.count(mid)) publisher->taken_.insert(mid);
        }
        publisher->acked_.notify_all();
    });
    mosquitto_disconnect_callback_set(
        mosq_, [](mosquitto*, void* self, int) { static_cast<PushPublisher*>(self)->connected_ = false; });
    if (!options_.user.empty()) mosquitto_username_pw_set(mosq_, options_.user.c_str(), options_.password.c_str());
    mosquitto_reconnect_delay_set(mosq_, 1, 10, false);
    // An unreachable broker is retried by the loop thread; messages published meanwhile wait in the queue.
    mosquitto_connect_async(mosq_, options_.host.c_str(), options_.port, kKeepAliveSeconds);
    mosquitto_loop_start(mosq_);
}

PushPublisher::~PushPublisher() {
    if (!mosq_) return;
    mosquitto_disconnect(mosq_);
    // The loop thread is stopped before the client is destroyed, so no callback runs on a freed
    // client.
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
}

std::string PushPublisher::topicFor(const std::string& appKey, const std::string& alias) {
    // '/' would add topic levels, and '+' or '#' are MQTT wildcards. The explicit length of 4
    // keeps the NUL in the set.
    if (alias.empty() || alias.find_first_of(std::string("/+#\0", 4)) != std::string::npos) return {};
    return "kelang/" + appKey + "/alias/" + alias;
}

bool PushPublisher::publish(const std::string& alias, const std::string& content, std::chrono::milliseconds wait) {
    const std::string topic = topicFor(options_.appKey, alias);
    if (topic.empty() || !mosq_ || !connected_) return false;
    const std::string payload =
        nlohmann::json{{"content", content}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    int mid = 0;
    {
        // The acknowledgement may come before the wait starts: it is kept until then.
        std::lock_guard ackLock(ackMutex_);
        // ackMutex_ stays held until the id is in waiting_. The publish callback needs that mutex,
        // so it cannot check waiting_ before the id is listed.
        std::lock_guard lock(mutex_);
        if (mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                              false) != MOSQ_ERR_SUCCESS)
            return false;
        if (wait.count() == 0) return true;
        waiting_.insert(mid);
    }
    std::unique_lock lock(ackMutex_);
    const bool taken = acked_.wait_for(lock, wait, [&] { return taken_.count(mid) > 0; });
    // Both sets drop the id whether or not it was acknowledged within the wait.
    waiting_.erase(mid);
    taken_.erase(mid);
    return taken;
}
