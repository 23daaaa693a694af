/*
 * Builds the forwarded-call notice. timeText puts the Chinese unit characters into the access
 * time's digit string. noticeText joins that time, the caller's number, a fixed sentence and the
 * forwarding number, and records UTF-16 colour ranges for the two numbers. Fields are read through
 * push::textField, so absent ones become empty texts.
 */
#include "push/NoticeText.h"

#include <array>

#include "common/Palette.h"
#include "common/Utf16.h"
#include "push/PushMessage.h"

namespace push {
namespace {

struct Insertion {
    std::size_t index;  // counted after the earlier insertions
    const char* text;
};
// Indices count characters in the text as it grows. For "20261214153648", 年 goes in at 4, which
// moves the month's end from 6 to 7, so 月 goes in at 7.
constexpr std::array<Insertion, 6> kTimeUnits{{{4, "年"}, {7, "月"}, {10, "日"}, {13, "时"}, {16, "分"}, {19, "秒"}}};

}  // namespace

std::string timeText(std::string_view accesstime) {
    std::string time(accesstime);
    for (const Insertion& unit : kTimeUnits) {
        const auto offset = text::utf8Offset(time, unit.index);
        // A time too short to reach this insertion point stops here and keeps the units placed so
        // far.
        if (!offset) break;
        time.insert(*offset, unit.text);
    }
    return time;
}

AttributedText noticeText(const nlohmann::json& fields) {
    const std::string time = timeText(push::textField(fields, "accesstime").value_or(""));
    const std::string ani = push::textField(fields, "ani").value_or("");
    const std::string dnis = push::textField(fields, "dnis").value_or("");

    AttributedText notice;
    notice.text = time + "\n" + ani + "\n";
    // Ranges count UTF-16 units, so every offset is measured with utf16Length. The +1 steps over
    // the line break after the time.
    const std::size_t aniStart = text::utf16Length(time) + 1;
    const std::size_t aniLength = text::utf16Length(ani);
    notice.text += "呼叫了您的400,转接号码是:";
    const std::size_t dnisBreak = text::utf16Length(notice.text);
    notice.text += "\n" + dnis;

    if (aniLength > 0) notice.colors.push_back({aniStart, aniLength, palette::noticeHighlight});
    // The range starts at the line break before dnis, so its length is one more than dnis. With an
    // empty dnis it covers only that break.
    notice.colors.push_back({dnisBreak, 1 + text::utf16Length(dnis), palette::noticeHighlight});
    notice.lineSpacing = kLineSpacing;
    return notice;
}

}  // namespace push
