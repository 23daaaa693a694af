/*
 * Turns the settings screens' inputs and replies into plain values: per-account switch keys in the
 * user defaults, the key and value lists of each request, the transfer code and forwarding numbers
 * read from an optional JSON reply, and the password form's lift. A missing reply, a missing field
 * or a field of an unexpected type reads as no result rather than failing. The request builders
 * add the device's short version as "appver" next to the account and token they are given.
 */
#include "settings/SettingsRules.h"

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "protocol/Reply.h"

namespace account {
namespace {

constexpr double kFieldHeight = 44;
constexpr double kKeyboardHeight = 216;
constexpr double kKeyboardMargin = 120;

// A string is kept as sent and an integer becomes its decimal text (8001 gives "8001"); null,
// objects, lists and booleans give an empty text, which callers treat as absent.
std::string numberText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

// A boolean counts as it is; any other value goes through reply::integerValue and counts when that
// is not zero.
bool nonZero(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return reply::integerValue(value) != 0;
}

}  // namespace

std::string switchKey(const std::string& key, const std::string& account) {
    return key + "." + account;
}

bool storedSwitch(const char* key, const std::string& account) {
    return platform::UserDefaults::standard().boolForKey(switchKey(key, account));
}

void storeSwitch(const char* key, const std::string& account, bool on) {
    platform::UserDefaults::standard().setBool(switchKey(key, account), on);
}

std::string callerNumberPrompt(bool shown) {
    return shown ? "关闭后，去电将显示您的400号码" : "开启后，去电将显示您的本机号码";
}

RequestPairs transferPairs(const std::string& account, const std::string& enterpriseId, const std::string& token) {
    // The key list and the value list are parallel, matched by index, so reordering one without
    // the other sends values under the wrong keys.
    return {{"user", "account", "appver", "token"}, {account, enterpriseId, platform::device::shortVersion(), token}};
}

RequestPairs setAniPairs(const std::string& account, const std::string& ani, const std::string& token) {
    // Keys go out exactly as spelled, including the capital "User" here and in
    // changePasswordPairs.
    return {{"User", "appver", "ani", "token"}, {account, platform::device::shortVersion(), ani, token}};
}

RequestPairs callConfigPairs(const std::string& account, const std::string& token) {
    return {{"user", "token"}, {account, token}};
}

RequestPairs changePasswordPairs(const std::string& account, const std::string& old, const std::string& fresh,
                                 const std::string& token) {
    return {{"User", "Pwd", "newpwd", "token"}, {account, old, fresh, token}};
}

std::optional<std::string> transferCode(const std::optional<Json>& reply) {
    if (!reply) return std::nullopt;
    const auto it = reply->find("transfernum");
    if (it == reply->end()) return std::nullopt;
    std::string code = numberText(*it);
    // An empty string and a value of another type (such as null) both end here as no code.
    if (code.empty()) return std::nullopt;
    return code;
}

std::vector<ForwardingNumber> forwardingNumbers(const std::optional<Json>& reply) {
    std::vector<ForwardingNumber> out;
    if (!reply) return out;
    const auto code = reply->find("code");
    // A reply without "code", or with something other than a list there, gives the same empty
    // result as a list with no objects.
    if (code == reply->end() || !code->is_array()) return out;
    out.reserve(code->size());
    for (size_t i = 0; i < code->size(); ++i) {
        const Json& item = (*code)[i];
        if (!item.is_object()) {
            // The diagnostic counts items from 1, so the first item is reported as item 1.
            platform::logf("转接号码第%zu项不是对象，略过", i + 1);
            continue;
        }
        ForwardingNumber number;
        // A missing field keeps its default, leaving a mobile entry or an empty number.
        if (const auto type = item.find("type"); type != item.end()) number.landline = nonZero(*type);
        if (const auto num = item.find("num"); num != item.end()) number.num = numberText(*num);
        out.push_back(std::move(number));
    }
    return out;
}

int passwordFormLift(double fieldTop, double formHeight) {
    // For fieldTop 400 and formHeight 667: 400 + 44 - (667 - 216 - 120) = 444 - 331 = 113 points;
    // the cast drops any fraction toward zero.
    const int offset = static_cast<int>(fieldTop + kFieldHeight - (formHeight - kKeyboardHeight - kKeyboardMargin));
    // A field already clear of the keyboard gives zero or less, and so does a lift under one point
    // after truncation, so the form stays.
    return offset >= 1 ? offset : 0;
}

}  // namespace account
