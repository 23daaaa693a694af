/*
 * Builds RFC 5724 sms: links and hands them to the desktop through the URL opener. A process-wide
 * slot holds the messaging in use: shared() fills it with the desktop implementation when it is
 * empty, and install() replaces it. send() reports the opener's answer through `done`, always
 * posted to the main thread, even when the link was refused.
 */
#include "platform/Messaging.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Url.h"

namespace platform {
namespace {

// RFC 3986 unreserved characters stay; every other byte (UTF-8 included) is written %XX.
std::string percentEncode(const std::string& text, std::string_view alsoKept = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        // `alsoKept` keeps extra characters unencoded; smsUri keeps "+" only in numbers, so a "+"
        // in the body becomes %2B.
        if (unreserved || alsoKept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High nibble first: a space (0x20) gives kHex[2] and kHex[0], so "%20".
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

// The desktop's handler of sms: links, reached through the URL opener.
class DesktopMessaging : public Messaging {
public:
    bool canSendText() override { return url::canOpenURL("sms:"); }

    void send(const TextMessage& message, std::function<void(bool)> done) override {
        const bool accepted = url::openURL(smsUri(message));
        if (!accepted) log("短信无法交给处理程序");
        // `done` is moved into the task, so it runs later on the main thread rather than inside
        // send().
        dispatch::main_async([done = std::move(done), accepted] { done(accepted); });
    }
};

std::shared_ptr<Messaging>& installed() {
    static std::shared_ptr<Messaging> messaging;
    return messaging;
}

}  // namespace

Messaging& Messaging::shared() {
    auto& messaging = installed();
    // Also after install(nullptr) empties the slot, the next call creates a fresh desktop
    // messaging.
    if (!messaging) messaging = std::make_shared<DesktopMessaging>();
    return *messaging;
}

void Messaging::install(std::shared_ptr<Messaging> messaging) {
    installed() = std::move(messaging);
}

std::string smsUri(const TextMessage& message) {
    std::string uri = "sms:";
    // Example: recipients "+123" and "456" with body "hi there" give
    // "sms:+123,456?body=hi%20there"; no recipients give "sms:" followed only by the body part.
    for (size_t i = 0; i < message.recipients.size(); ++i) {
        if (i > 0) uri += ',';
        // "+" leads an international number and keeps its meaning in the link.
        uri += percentEncode(message.recipients[i], "+");
    }
    if (!message.body.empty()) uri += "?body=" + percentEncode(message.body);
    return uri;
}

}  // namespace platform
