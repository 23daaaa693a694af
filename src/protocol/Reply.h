#pragma once
// Reading an account-server reply and deciding what it asks of the client.

#include <optional>
#include <string_view>

#include "protocol/Json.h"

namespace reply {

// The reply as a JSON object; nothing when the data is not JSON, is JSON of another kind than an object (callers
// look keys up in it), or nests deeper than any reply of the server does.
std::optional<Json> read(std::string_view data);

// A value read as an integer the way the server's codes are meant: a number as it is (truncated), a text by its
// leading decimal digits after blanks and a sign ("200" and " 200x" are 200, "abc" is 0), anything else 0.
long long integerValue(const Json& value);

// Whether the reply accepts what was asked: its "result" reads as 200. A reply that is not JSON or has no result
// accepts nothing.
bool accepted(const std::optional<Json>& reply);

enum class Action {
    Success,            // 200, or no "result" at all: the caller's success continuation
    AlreadyRegistered,  // 118
    NoEnterprise,       // 121
    WrongPassword,      // 101: back to the login screen
    ServiceClosed,      // 122
    SignedInElsewhere,  // "wrong imsi!": back to the login screen
    Ignore,             // any other code
};

Action classify(const std::optional<Json>& reply);

// Whether the reply may go to the diagnostic log: one carrying a password or a session token never does.
bool isLoggable(const std::optional<Json>& reply);

}  // namespace reply
