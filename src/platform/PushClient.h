#pragma once
// The push client: the app's end of the push channel, over MQTT with a mosquitto broker (the PushBroker setting).
// After set-up the client stays connected on a thread of its own, reconnecting whenever the broker goes away, and
// receives the messages addressed to its alias (none while the alias is empty). It reports on the main thread,
// through the default notification centre:
//   kPushDidLoginNotification           each time it has connected (and subscribed) to the broker
//   kPushDidReceiveMessageNotification  a message for its alias; userInfo is the message's JSON object, whose
//                                       "content" is a text
// A message is a JSON object published to "kelang/<application key>/alias/<alias>"; see topicForAlias.
// No call blocks on the network.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

inline constexpr const char* kPushDidLoginNotification = "kelang.push.didLogin";
inline constexpr const char* kPushDidReceiveMessageNotification = "kelang.push.didReceiveMessage";

// Notification types asked for at registration (badge 1, sound 2, alert 4).
inline constexpr int kPushTypeBadge = 1, kPushTypeSound = 2, kPushTypeAlert = 4;

class PushClient {
public:
    // The app's one client.
    static PushClient& shared();

    PushClient();
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // Registration with the desktop for remote notifications: on the main thread, soon after, `didRegister` gets
    // the device token (or `didFail` an error).
    using TokenHandler = std::function<void(const std::vector<std::uint8_t>& token)>;
    using ErrorHandler = std::function<void(const std::string& error)>;
    void registerForRemoteNotificationTypes(int types, TokenHandler didRegister, ErrorHandler didFail = {});

    // Starts the connection to the broker. The application key must be 24 lower-case hexadecimal digits; the
    // channel and the advertising identifier are kept for diagnostics only.
    void setupWithOption(const nlohmann::json& launchOptions, const std::string& appKey,
                         const std::optional<std::string>& channel, bool apsForProduction,
                         const std::optional<std::string>& advertisingIdentifier);

    // The client's registration identifier (result code 0), or code 1011 and an empty text before set-up;
    // completion on the main thread.
    void registrationIDCompletionHandler(
        std::function<void(int resCode, const std::string& registrationID)> completion);

    // The user name and password the client logs in to the broker with (a broker that lets only logged-in clients
    // listen): set before set-up, they are used from the first connection on; changed while connected, the client
    // connects again with them. Empty: no user name.
    void setCredentials(const std::string& user, const std::string& password);

    // Replaces the alias whose messages the client receives. An alias that is not a plain name (empty, or holding
    // "/", "+", "#" or a NUL) receives nothing.
    void setAlias(const std::string& alias);
    std::string alias() const;

    void registerDeviceToken(const std::vector<std::uint8_t>& token);
    std::vector<std::uint8_t> deviceToken() const;
    // A notification the desktop delivered on the push client's behalf; only logged.
    void handleRemoteNotification(const nlohmann::json& userInfo);

    bool isConnected() const;
    // Disconnects and stops the client's thread; set-up may start it again.
    void stop();

    // The topic carrying the messages for `alias` under `appKey`; empty when the alias cannot have one.
    static std::string topicForAlias(const std::string& appKey, const std::string& alias);
    static bool isValidAppKey(const std::string& appKey);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
