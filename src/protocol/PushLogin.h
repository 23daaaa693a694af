#pragma once
// The credentials a push client logs in to the broker with: the account's number as the user name and a password
// derived from the session token, so the broker never holds the token that signs requests. The account server
// hands the broker the same password for each logged-in number; a new session (login, relogin) changes it.

#include <string>

namespace pushlogin {

// 64 lower-case hexadecimal digits: HMAC-SHA256 of a fixed label, keyed with the session token.
std::string password(const std::string& sessionToken);

}  // namespace pushlogin
