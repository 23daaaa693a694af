#pragma once
// Reading an account-server reply and deciding what it asks of the client.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace reply {

// The reply as a JSON object; nothing when the data is not JSON, is JSON of another kind than an object (callers
// look keys up in it), or nests deeper than any reply of the server does.
std::optional<Json> read(std::string_view data);

// The reply as read() gives it, without the value of its top-level member `leftOut` when that is an object or array
// (the first member whose key is written exactly so): it is kept empty, of its kind, and its content is not read. A
// reply too large to hold twice is classified and logged this way, and that member's entries are read from the text
// one at a time with eachEntry(), which checks them.
std::optional<Json> read(std::string_view data, std::string_view leftOut);

// Calls `entry` for each entry of the object or array that read(data, member) left out, in the order of the text: its
// key (empty in an array) and its value, read on its own and gone after the call. Whether the member was found and
// read to its end as JSON; entries before a fault were handed over already.
bool eachEntry(std::string_view data, std::string_view member,
               const std::function<void(const std::string& key, const Json& value)>& entry);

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
    OldPasswordWrong,   // password_rule::kOldPasswordWrong: a message, the form stays, the user stays logged in
    PasswordRefused,    // password_rule::kPasswordRefused: a message, the form stays
    Ignore,             // any other code
};

Action classify(const std::optional<Json>& reply);

// Whether the reply may go to the diagnostic log: one carrying a password or a session token never does.
bool isLoggable(const std::optional<Json>& reply);

}  // namespace reply
