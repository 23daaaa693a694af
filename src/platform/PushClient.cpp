#include "platform/PushClient.h"

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "common/JsonNesting.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Settings.h"

namespace platform {
namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kQos = 1;

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// "host:port" of the broker; the default port when none is given.
std::pair<std::string, int> splitBroker(const std::string& broker) {
    const auto colon = broker.rfind(':');
    if (colon == std::string::npos) return {broker, 1883};
    int port = 0;
    try {
        port = std::stoi(broker.substr(colon + 1));
    } catch (...) {
        port = 1883;
    }
    return {broker.substr(0, colon), port};
}

}  // namespace

struct PushClient::Impl {
    mutable std::mutex mutex;
    mosquitto* mosq = nullptr;
    std::string appKey;
    std::string registrationId;
    std::string alias;
    std::string user, password;
    std::string subscribedTopic;
    std::vector<std::uint8_t> token;
    std::atomic<bool> connected{false};
    std::atomic<int> refusal{0};  // the broker's last refusal of a connection, 0 after an accepted one
    // The client's own thread: connects (retrying while the broker is not there), then runs the library's loop,
    // which reconnects by itself after a lost connection.
    std::thread thread;
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    std::atomic<bool> finished{true};

    void run(mosquitto* m, std::string host, int port) {
        for (;;) {
            {
                std::unique_lock lock(stopMutex);
                if (stopping) return;
            }
            if (mosquitto_connect(m, host.c_str(), port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS) {
                {
                    std::unique_lock lock(stopMutex);
                    if (stopping) return;
                }
                mosquitto_loop_forever(m, 1000, 1);
                // Returns on stop() (or a fatal error, after which connecting again is the only way on).
            }
            std::unique_lock lock(stopMutex);
            if (stopSignal.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) return;
        }
    }

    // Called with the mutex held.
    void resubscribeLocked() {
        if (!mosq || !connected) return;
        const std::string wanted = topicForAlias(appKey, alias);
        if (wanted == subscribedTopic) return;
        if (!subscribedTopic.empty()) mosquitto_unsubscribe(mosq, nullptr, subscribedTopic.c_str());
        subscribedTopic.clear();
        if (!wanted.empty() && mosquitto_subscribe(mosq, nullptr, wanted.c_str(), kQos) == MOSQ_ERR_SUCCESS)
            subscribedTopic = wanted;
    }

    static void onConnect(mosquitto*, void* obj, int rc) {
        auto* self = static_cast<Impl*>(obj);
        if (rc != 0) {
            // The library tries again by itself: a broker that keeps refusing is logged once.
            if (self->refusal.exchange(rc) != rc) logf("推送连接被拒绝 %d", rc);
            return;
        }
        self->refusal = 0;
        {
            std::lock_guard lock(self->mutex);
            self->connected = true;
            self->subscribedTopic.clear();  // a new session has no subscriptions
            self->resubscribeLocked();
        }
        dispatch::main_async([] { NotificationCenter::defaultCenter().post(kPushDidLoginNotification); });
    }

    static void onDisconnect(mosquitto*, void* obj, int rc) {
        auto* self = static_cast<Impl*>(obj);
        // Only a connection that was up is reported: attempts the broker refuses were logged once already.
        if (self->connected.exchange(false) && rc != 0) log("推送连接断开，正在重连");
    }

    static void onMessage(mosquitto*, void* obj, const mosquitto_message* message) {
        auto* self = static_cast<Impl*>(obj);
        {
            // Only what is addressed to the current alias counts; a message can arrive for an alias that was
            // replaced a moment ago.
            std::lock_guard lock(self->mutex);
            if (self->subscribedTopic.empty() || !message->topic || self->subscribedTopic != message->topic) return;
        }
        const std::string payload(static_cast<const char*>(message->payload),
                                  static_cast<size_t>(std::max(0, message->payloadlen)));
        // A payload nested too deep would overflow the stack when its value is copied on its way to the handler.
        nlohmann::json userInfo =
            text::jsonNestsDeeperThan(payload) ? nlohmann::json() : nlohmann::json::parse(payload, nullptr, false);
        if (!userInfo.is_object() || !userInfo.contains("content") || !userInfo["content"].is_string()) {
            log("推送消息无法识别，已忽略");
            return;
        }
        dispatch::main_async([userInfo = std::move(userInfo)] {
            NotificationCenter::defaultCenter().post(kPushDidReceiveMessageNotification, {}, userInfo);
        });
    }
};

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

PushClient::PushClient() : impl_(std::make_shared<Impl>()) {}

PushClient::~PushClient() {
    stop();
}

bool PushClient::isValidAppKey(const std::string& appKey) {
    return appKey.size() == 24 && std::all_of(appKey.begin(), appKey.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string PushClient::topicForAlias(const std::string& appKey, const std::string& alias) {
    // The alias becomes part of a topic: wildcards or separators in it would subscribe to other users' messages.
    if (alias.empty() || alias.find_first_of(std::string("/+#\0", 4)) != std::string::npos) return {};
    return "kelang/" + appKey + "/alias/" + alias;
}

void PushClient::registerForRemoteNotificationTypes(int types, TokenHandler didRegister, ErrorHandler didFail) {
    // The desktop has no token service of its own: the device identifier's bytes identify this installation.
    if ((types & (kPushTypeBadge | kPushTypeSound | kPushTypeAlert)) == 0) {
        if (didFail) dispatch::main_async([didFail] { didFail("no notification type"); });
        return;
    }
    const std::string id = device::identifierForVendor();
    std::vector<std::uint8_t> token(id.begin(), id.end());
    if (didRegister) dispatch::main_async([didRegister, token] { didRegister(token); });
}

void PushClient::setupWithOption(const nlohmann::json&, const std::string& appKey,
                                 const std::optional<std::string>& channel, bool apsForProduction,
                                 const std::optional<std::string>&) {
    if (!isValidAppKey(appKey)) {
        log("推送应用密钥无效，推送未启动");
        return;
    }
    stop();
    initLibrary();
    auto [host, port] = splitBroker(Settings::value(Setting::PushBroker));
    std::string id = device::identifierForVendor();
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    // Each connection needs an identifier of its own: two clients in one process (tests) must not evict each other.
    static std::atomic<int> counter{0};
    const std::string clientId = id.substr(0, 12) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // The library calls onConnect with its callback lock held, and onConnect takes our mutex: our mutex is never
    // held while setting the library's callbacks, or the two locks would be taken in both orders.
    mosquitto* mosq = mosquitto_new(clientId.c_str(), true, impl_.get());
    if (!mosq) {
        log("推送客户端无法创建");
        return;
    }
    mosquitto_connect_callback_set(mosq, &Impl::onConnect);
    mosquitto_disconnect_callback_set(mosq, &Impl::onDisconnect);
    mosquitto_message_callback_set(mosq, &Impl::onMessage);
    mosquitto_reconnect_delay_set(mosq, 1, 5, false);
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->user.empty()) mosquitto_username_pw_set(mosq, impl_->user.c_str(), impl_->password.c_str());
        impl_->appKey = appKey;
        impl_->registrationId = id;
        impl_->mosq = mosq;
    }
    logf("推送启动 %s:%d channel=%s production=%d", host.c_str(), port, channel.value_or("").c_str(),
         apsForProduction ? 1 : 0);
    // A broker that is not there yet is not an error: the client's thread keeps trying.
    {
        std::lock_guard stopLock(impl_->stopMutex);
        impl_->stopping = false;
    }
    impl_->finished = false;
    impl_->thread = std::thread([impl = impl_.get(), m = mosq, h = host, p = port] {
        impl->run(m, h, p);
        impl->finished = true;
    });
}

void PushClient::registrationIDCompletionHandler(std::function<void(int, const std::string&)> completion) {
    if (!completion) return;
    std::string id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->registrationId;
    }
    dispatch::main_async([completion, id] { completion(id.empty() ? 1011 : 0, id); });
}

void PushClient::setCredentials(const std::string& user, const std::string& password) {
    std::lock_guard lock(impl_->mutex);
    if (user == impl_->user && password == impl_->password) return;
    impl_->user = user;
    impl_->password = password;
    impl_->refusal = 0;
    if (!impl_->mosq) return;
    mosquitto_username_pw_set(impl_->mosq, user.empty() ? nullptr : user.c_str(),
                              user.empty() ? nullptr : password.c_str());
    // The library connects again by itself, with the new credentials; the alias is subscribed on connection.
    if (impl_->connected) mosquitto_disconnect(impl_->mosq);
}

void PushClient::setAlias(const std::string& alias) {
    std::lock_guard lock(impl_->mutex);
    impl_->alias = alias;
    impl_->resubscribeLocked();
}

std::string PushClient::alias() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->alias;
}

void PushClient::registerDeviceToken(const std::vector<std::uint8_t>& token) {
    std::lock_guard lock(impl_->mutex);
    impl_->token = token;
}

std::vector<std::uint8_t> PushClient::deviceToken() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->token;
}

void PushClient::handleRemoteNotification(const nlohmann::json& userInfo) {
    log("推送通知 " + userInfo.dump());
}

bool PushClient::isConnected() const {
    return impl_->connected;
}

void PushClient::stop() {
    mosquitto* mosq = nullptr;
    {
        std::lock_guard lock(impl_->mutex);
        std::swap(mosq, impl_->mosq);
        impl_->subscribedTopic.clear();
    }
    if (!mosq) return;
    {
        std::lock_guard stopLock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopSignal.notify_all();
    // A disconnect that lands while the thread is still connecting is lost; repeat it until the thread ends.
    while (!impl_->finished) {
        mosquitto_disconnect(mosq);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (impl_->thread.joinable()) impl_->thread.join();
    mosquitto_destroy(mosq);
    impl_->connected = false;
}

}  // namespace platform
