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
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
    mosquitto_lib_cleanup();
}

std::string PushPublisher::topicFor(const std::string& appKey, const std::string& alias) {
    if (alias.empty() || alias.find_first_of(std::string("/+#\0", 4)) != std::string::npos) return {};
    return "kelang/" + appKey + "/alias/" + alias;
}

bool PushPublisher::publish(const std::string& alias, const std::string& content) {
    const std::string topic = topicFor(options_.appKey, alias);
    if (topic.empty() || !mosq_ || !connected_) return false;
    const std::string payload =
        nlohmann::json{{"content", content}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    return mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                             false) == MOSQ_ERR_SUCCESS;
}
