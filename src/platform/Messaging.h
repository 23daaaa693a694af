#pragma once
// Text messages. A Linux machine sends no SMS itself: a message goes to the desktop's handler of sms: links (a
// phone-link program, for example) as an RFC 5724 link, sms:NUMBER?body=TEXT, every part percent-encoded, so no
// text of the message reaches a shell or splits the link; the URL opener (platform/Url.h) hands it over and says
// whether the desktop names such a handler. Tests install a messaging of their own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct TextMessage {
    std::vector<std::string> recipients;
    std::string body;
};

class Messaging {
public:
    virtual ~Messaging() = default;
    // Whether a message can be handed to anything.
    virtual bool canSendText() = 0;
    // Hands the message over; `done(true)` once it was accepted, `done(false)` when it was not; on the main thread.
    virtual void send(const TextMessage& message, std::function<void(bool sent)> done) = 0;

    // The messaging in use (the desktop's until another is installed); main thread.
    static Messaging& shared();
    // Installs `messaging` (null: the desktop's again).
    static void install(std::shared_ptr<Messaging> messaging);
};

// The sms: link of `message`: the recipients joined by commas, then "?body=" and the body when there is one.
std::string smsUri(const TextMessage& message);

}  // namespace platform
