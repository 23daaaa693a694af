#pragma once
// Custom push messages, as the push client delivers them on the main thread: "offline" (the account logged in on
// another device: an alert, then the forced logout), "transfer" (the forwarded-call notice card) and anything else
// (a reminder stored in t_records). The handler keeps no state between messages.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "push/PushMessage.h"

namespace push {

class PushMessageHandler {
public:
    struct Services {
        std::function<void(const std::string& alias)> setAlias;
        // The "offline" alert: no title, a message and one button, whose press leads to the forced logout (the
        // alert's owner decides that; see app::AppDelegate::alertViewClickedButtonAtIndex).
        std::function<void(const std::string& message, const std::string& button)> showAlert;
    };

    explicit PushMessageHandler(Services services);

    // `userInfo` is the push client's user info; its "content" holds the message's JSON text. Main thread.
    void didReceiveMessage(const nlohmann::json& userInfo);

private:
    void offline(const nlohmann::json& fields);
    void transfer(const nlohmann::json& fields);
    void remind(const push::Message& message);

    Services services_;
};

}  // namespace push
