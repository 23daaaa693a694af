#pragma once
// The one client of the account server: every request is a signed POST whose reply is dispatched by its "result"
// code. Success reaches the caller on the request's own (background) queue; failures on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Json.h"

class NetManager {
public:
    // The reply (nothing when it was not JSON); runs on the request's own queue.
    using Success = std::function<void(std::optional<Json> reply)>;
    // The transport error (nothing when there was neither data nor error); runs on the main thread.
    using Failure = std::function<void(std::optional<std::string> error)>;

    // Returns at once. `keys` and `values` are parallel; the last pair (token) only enters the digest.
    static void requestWithURLString(const std::string& url, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& values, Success success, Failure failure);

    // What "return to the login screen" does (reply 101 and "wrong imsi!"): the app installs it at start-up;
    // it runs on the main thread.
    static void setReturnToLogin(std::function<void()> returnToLogin);
};
