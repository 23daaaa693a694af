#pragma once
// The rules of registration and password recovery without any screen: which flow a title names, what the code and
// password fields must hold, and the pairs of the four requests. Every request carries the stored account as its
// user and the signing constant as its token (they are all sent before any login).

#include <optional>
#include <string>
#include <vector>

namespace account {

inline constexpr const char* kRegisterTitle = "注册";
inline constexpr const char* kRecoverTitle = "找回密码";

struct RequestPairs {
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

// "1" for the registration flow (its title "注册"), "forget" for anything else.
std::string businessValue(const std::string& flowTitle);
bool isRegistration(const std::string& flowTitle);

// A verification code is exactly 6 characters (UTF-16 units) long.
bool codeAccepted(const std::string& code);

// Why the two password fields cannot be sent (the message to show), or nothing when they can: both must hold the
// same text of 6 to 12 characters, the rule the field's placeholder states and the login form needs.
std::optional<std::string> passwordRefusal(const std::string& password, const std::string& repeated);
inline constexpr const char* kPasswordLengthMessage = "请设置6-12位密码";
inline constexpr const char* kPasswordMismatchMessage = "两次输入的密码不一致";

// "/requestverify": user, appver, bussiness (so spelled), token.
RequestPairs requestVerifyPairs(const std::string& account, const std::string& flowTitle);
// "/verifyvalid": user, appver, validcode, validid, token.
RequestPairs verifyValidPairs(const std::string& account, const std::string& code, const std::string& validid);
// "/kdwresetpwd": User, Pwd, appver, validid, token.
RequestPairs resetPasswordPairs(const std::string& account, const std::string& password, const std::string& validid);
// "/userregister": user, pwd, appver, imsi, mobilenum, token.
RequestPairs registerPairs(const std::string& account, const std::string& password);

}  // namespace account
