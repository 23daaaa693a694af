/*
 * Holds the form's pure checks and builds each request as two parallel vectors, with keys[i]
 * naming values[i]; describeForLog reads them back in step.
 */
#include "login/LoginRules.h"

#include "common/Utf16.h"
#include "platform/Device.h"
#include "platform/Settings.h"

namespace login {

std::size_t utf16Length(std::string_view text) {
    return text::utf16Length(text);
}

bool loginButtonEnabled(std::string_view number, std::string_view password) {
    // E.g. an 11-digit number with a 6-character password enables the button; a 5-character
    // password does not.
    return utf16Length(number) == 11 && utf16Length(password) > 5;
}

bool loginRefused(std::string_view number, std::string_view password) {
    return number.empty() && password.empty();
}

namespace {
std::string signingConstant() {
    return platform::Settings::value(platform::Setting::SigningConstant);
}
}  // namespace

RequestPairs loginPairs(const std::string& number, const std::string& password) {
    return {{"user", "pwd", "appver", "imsi", "ip", "token"},
            {number, password, platform::device::shortVersion(), platform::device::identifierForVendor(), "",
             signingConstant()}};
}

RequestPairs reloginPairs(const std::string& account) {
    return {
        {"user", "appver", "imsi", "ip", "token"},
        {account, platform::device::shortVersion(), platform::device::identifierForVendor(), "", signingConstant()}};
}

std::string describeForLog(const RequestPairs& pairs) {
    std::string text = "(";
    bool first = true;
    // Stops at the shorter vector and skips pwd and token, so loginPairs logs as (user=…,
    // appver=…, imsi=…, ip=).
    for (std::size_t i = 0; i < pairs.keys.size() && i < pairs.values.size(); ++i) {
        if (pairs.keys[i] == "pwd" || pairs.keys[i] == "token") continue;
        if (!first) text += ", ";
        text += pairs.keys[i] + "=" + pairs.values[i];
        first = false;
    }
    return text + ")";
}

}  // namespace login
