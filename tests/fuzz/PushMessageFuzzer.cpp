// A custom push message as the app receives it: the bytes as the text under "content" and, when they are JSON, as
// the whole user info. Reading never throws, and a message either has an object or says why not.

#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "push/PushMessage.h"

namespace {

void check(const nlohmann::json& userInfo) {
    const push::Message message = push::readMessage(userInfo);
    FUZZ_CHECK(message.fields.is_object() == message.error.empty(), "an object, or a reason why there is none");
    for (const char* key : {"event", "ani", "dnis", "accesstime", "talkingtime"}) push::textField(message.fields, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(nlohmann::json{{"content", text}});
    const auto userInfo = nlohmann::json::parse(text, nullptr, false);
    if (!userInfo.is_discarded()) check(userInfo);
    return 0;
}
