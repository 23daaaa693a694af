/*
 * Turns the push client's user info into a Message. The "content" string is checked for nesting
 * depth, parsed without exceptions and kept only when it is a JSON object. That object's "event"
 * then picks the kind; every failure leaves a reminder with a null fields value and an error text.
 */
#include "push/PushMessage.h"

#include "common/JsonNesting.h"

namespace push {

Message readMessage(const nlohmann::json& userInfo) {
    Message message;
    const auto content = userInfo.is_object() ? userInfo.find("content") : userInfo.end();
    if (!userInfo.is_object() || content == userInfo.end() || !content->is_string()) {
        message.error = "消息没有文本内容";
        return message;
    }
    const std::string& text = content->get_ref<const std::string&>();
    // A text that nests too deeply is rejected before the parser sees it.
    if (text::jsonNestsDeeperThan(text)) {
        message.error = "消息内容嵌套过深";
        return message;
    }
    // With the third argument false, a malformed text gives a discarded value instead of throwing.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        message.error = "消息内容不是 JSON";
        return message;
    }
    if (!parsed.is_object()) {
        message.error = "消息内容不是 JSON 对象";
        return message;
    }
    message.fields = std::move(parsed);
    // A numeric event becomes its decimal text, which matches neither name, so the message stays a
    // reminder.
    const auto event = textField(message.fields, "event");
    if (event == "offline")
        message.event = Event::Offline;
    else if (event == "transfer")
        message.event = Event::Transfer;
    return message;
}

std::optional<std::string> textField(const nlohmann::json& fields, std::string_view key) {
    if (!fields.is_object()) return std::nullopt;
    const auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

}  // namespace push
