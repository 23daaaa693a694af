#pragma once
// A custom push message: the JSON text under "content" of the push client's user info, and which of the three
// kinds it is by its "event" ("offline", "transfer", anything else a reminder).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace push {

enum class Event { Offline, Transfer, Reminder };

struct Message {
    Event event = Event::Reminder;
    // The message's JSON object; null when the content is missing, not JSON, or JSON but not an object (such a
    // message is a reminder that cannot be stored).
    nlohmann::json fields;
    // Why the content gave no object; empty when it did.
    std::string error;
};

Message readMessage(const nlohmann::json& userInfo);

// A field as text: a text as it is, a number written out in decimal; nothing when the field is absent or of any
// other type.
std::optional<std::string> textField(const nlohmann::json& fields, std::string_view key);

}  // namespace push
