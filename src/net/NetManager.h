#pragma once
// The one client of the account server: every request is a signed POST whose reply is dispatched by its "result"
// code. Success reaches the caller on the request's own (background) queue; failures on the main thread. What the
// user must see (the loading overlay while a request runs, messages, alerts) goes through a presenter the app
// installs, so this client needs no window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Json.h"

class NetManager {
public:
    // The reply (nothing when it was not JSON); runs on the request's own queue.
    using Success = std::function<void(std::optional<Json> reply)>;
    // The transport error (nothing when there was neither data nor error); runs on the main thread.
    using Failure = std::function<void(std::optional<std::string> error)>;

    // The success continuation of a reply that runs to megabytes: `reply` is the reply read without the value of one
    // member (reply::read with that member left out) and `text` the whole reply, from which that value is read one
    // entry at a time (reply::eachEntry). Both last as long as the call.
    using BulkSuccess = std::function<void(std::optional<Json> reply, std::string_view text)>;

    // Runs once on the main thread when the request is over, however it ended: nothing sent for want of a
    // network, a transport failure, a reply the client handled itself, or a success. It runs after the success or
    // failure continuation has returned, and after the main-thread work they queued. Callers that must undo
    // something whatever happens (a spinning header, a disabled button) do it here.
    using Ended = std::function<void()>;

    // Returns at once. `keys` and `values` are parallel; the last pair (token) only enters the digest.
    static void requestWithURLString(const std::string& url, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& values, Success success, Failure failure,
                                     Ended ended = {});

    // The same request for a reply whose member `bulk` is too large to hold twice: only the rest of the reply is read
    // as a JSON value, logged and dispatched by its "result"; `success` gets that and the text.
    static void requestWithBulkReply(const std::string& url, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& values, const std::string& bulk,
                                     BulkSuccess success, Failure failure, Ended ended = {});

    // How the user sees what a request does. NetManager calls these from any thread; each returns at once.
    struct Presenter {
        // An alert with no title, `message` and one button that only closes it.
        std::function<void(const std::string& message, const std::string& button)> alert;
        // A message that goes by itself after `seconds`.
        std::function<void(const std::string& text, double seconds)> message;
        // Shows the loading overlay; the function it returns removes it.
        std::function<std::function<void()>()> showLoading;
    };
    // Installed by the app at start-up; without one (or without one of its parts) nothing is shown.
    static void setPresenter(Presenter presenter);

    // What "return to the login screen" does (reply 101 and "wrong imsi!"): the app installs it at start-up;
    // it runs on the main thread.
    static void setReturnToLogin(std::function<void()> returnToLogin);
};
