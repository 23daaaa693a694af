/*
 * Turns a reminder's fields into a new t_records row. The start time is taken as hours:minutes
 * from disconnecttime, and the other columns come straight from their fields.
 */
#include "push/ReminderRecord.h"

#include "common/Utf16.h"
#include "push/PushMessage.h"

namespace push {
namespace {

// Characters 8 to 11 of the disconnect time are its hours and minutes.
constexpr std::size_t kHoursAt = 8, kMinutesAt = 10, kMinutesEnd = 12;

}  // namespace

std::variant<store::NewRecord, std::string> reminderValues(const nlohmann::json& fields) {
    if (!fields.is_object()) return std::string("提醒没有可读的字段");
    const auto disconnect = push::textField(fields, "disconnecttime");
    if (!disconnect) return std::string("提醒缺少 disconnecttime");
    const auto hours = text::utf8Offset(*disconnect, kHoursAt);
    const auto minutes = text::utf8Offset(*disconnect, kMinutesAt);
    const auto end = text::utf8Offset(*disconnect, kMinutesEnd);
    // Only the end offset is checked: a text that reaches character 12 also reaches 8 and 10. For
    // example, "20261214153648" gives "15:36".
    if (!end) return std::string("提醒的 disconnecttime 太短: ") + *disconnect;
    const std::string startTime =
        disconnect->substr(*hours, *minutes - *hours) + ":" + disconnect->substr(*minutes, *end - *minutes);

    return store::NewRecord{
        .name = push::textField(fields, "ani"),
        .number = push::textField(fields, "accountno"),
        .startTime = startTime,
        .callState = store::kCallConnected,
        .duration = push::textField(fields, "talkingtime"),
        .callOperator = "中国联通",
        .stype = "remind",
        .code = push::textField(fields, "dnis"),
    };
}

}  // namespace push
