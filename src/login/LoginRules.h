#pragma once
// The login form's rules and the pairs of the login and relogin requests, without any screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// Length of a UTF-8 text in UTF-16 code units, which is how the form counts characters.
std::size_t utf16Length(std::string_view text);

// The login button is enabled exactly for an 11-unit number and a password of more than 5 units.
bool loginButtonEnabled(std::string_view number, std::string_view password);

// Nothing to send: both fields empty.
bool loginRefused(std::string_view number, std::string_view password);

struct RequestPairs {
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

// "/kdwlogin": user, pwd, appver, imsi, ip (empty), token (the signing constant, digest only).
RequestPairs loginPairs(const std::string& number, const std::string& password);
// "/kdwrelogin": user, appver, imsi, ip (empty), token.
RequestPairs reloginPairs(const std::string& account);

// The values of a request for a diagnostic line, without the password and the signing constant.
std::string describeForLog(const RequestPairs& pairs);

}  // namespace login
