/*
 * Holds the screen-free rules of registration and password recovery. The flow title decides which
 * of the two it is, the two input checks decide whether a screen may send, and four builders give
 * each request its parallel key and value lists. The builders read the device version and the
 * signing constant anew on every call, so a changed setting takes effect at the next request. Keys
 * and values are matched by position, so a key added to one list needs its value at the same place
 * in the other.
 */
#include "login/RegistrationRules.h"

#include "common/Utf16.h"
#include "platform/Device.h"
#include "platform/Settings.h"
#include "protocol/PasswordRule.h"

namespace account {
namespace {

std::string signingConstant() {
    // Read from the settings on each call rather than kept.
    return platform::Settings::value(platform::Setting::SigningConstant);
}

}  // namespace

bool isRegistration(const std::string& flowTitle) {
    return flowTitle == kRegisterTitle;
}

std::string businessValue(const std::string& flowTitle) {
    // Only the exact title "注册" gives "1"; kRecoverTitle, an empty title or any other text gives
    // "forget".
    return isRegistration(flowTitle) ? "1" : "forget";
}

bool codeAccepted(const std::string& code) {
    // Counted in UTF-16 units, so "123456" passes while "12345" and "1234567" fail; six CJK
    // characters pass as well, since only the length is checked.
    return text::utf16Length(code) == 6;
}

std::optional<std::string> passwordRefusal(const std::string& password, const std::string& repeated) {
    // The length is checked first, so two different passwords that are both too short get the
    // length message, not the mismatch one.
    if (!password_rule::lengthAcceptable(password)) return kPasswordLengthMessage;
    if (password != repeated) return kPasswordMismatchMessage;
    return std::nullopt;
}

RequestPairs requestVerifyPairs(const std::string& account, const std::string& flowTitle) {
    return {{"user", "appver", "bussiness", "token"},
            {account, platform::device::shortVersion(), businessValue(flowTitle), signingConstant()}};
}

RequestPairs verifyValidPairs(const std::string& account, const std::string& code, const std::string& validid) {
    return {{"user", "appver", "validcode", "validid", "token"},
            {account, platform::device::shortVersion(), code, validid, signingConstant()}};
}

RequestPairs resetPasswordPairs(const std::string& account, const std::string& password, const std::string& validid) {
    // The user and password keys here are capitalised, unlike those of the other requests.
    return {{"User", "Pwd", "appver", "validid", "token"},
            {account, password, platform::device::shortVersion(), validid, signingConstant()}};
}

RequestPairs registerPairs(const std::string& account, const std::string& password) {
    // The account fills both "user" and "mobilenum", and "imsi" carries the vendor identifier.
    return {{"user", "pwd", "appver", "imsi", "mobilenum", "token"},
            {account, password, platform::device::shortVersion(), platform::device::identifierForVendor(), account,
             signingConstant()}};
}

}  // namespace account
