// The account server's reply as the client reads it: any bytes give a JSON object or nothing, and what the client
// then asks of the reply never throws.

#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "protocol/Reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reply = reply::read(text);
    FUZZ_CHECK(!reply || reply->is_object(), "a reply is an object or nothing");
    reply::classify(reply);
    reply::isLoggable(reply);
    if (reply) {
        for (const auto& [key, value] : reply->items()) reply::integerValue(value);
        reply->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return 0;
}
