#pragma once
// The rules of the settings screens without any screen: the stored switch keys, the pairs of the call-settings and
// password requests, which replies accept a change, and the forwarding numbers of a reply. Every request carries
// the stored account as its user and the session token as its token.

#include <optional>
#include <string>
#include <vector>

#include "login/RegistrationRules.h"
#include "protocol/Json.h"

namespace account {

// The user defaults the settings' switches show (booleans; absent reads as off).
inline constexpr const char* kWifiOnlyKey = "switch.zero";
inline constexpr const char* kTransferKey = "switch.one";
inline constexpr const char* kCallerNumberKey = "switch.two";

// The switches belong to an account: each is kept under its key, a dot and the account number
// ("switch.one.13800000000"), so that another number logged in on the same machine starts with its own (all off
// until it changes them).
std::string switchKey(const std::string& key, const std::string& account);
// The switch `key` of `account` as stored, and storing it.
bool storedSwitch(const char* key, const std::string& account);
void storeSwitch(const char* key, const std::string& account, bool on);

// The prompt under the caller-number switch for its stored state.
std::string callerNumberPrompt(bool shown);

// "/kdwgettransfernum" and "/kdwcanceltransfer": user, account (the enterprise), appver, token.
RequestPairs transferPairs(const std::string& account, const std::string& enterpriseId, const std::string& token);
// "/kdwsetani": User, appver, ani, token; `ani` is the account (callees see it) or the enterprise (its 400 number).
RequestPairs setAniPairs(const std::string& account, const std::string& ani, const std::string& token);
// "/getAppCallconfig": user, token.
RequestPairs callConfigPairs(const std::string& account, const std::string& token);
// "/kdwchangepwd": User, Pwd, newpwd, token; the passwords as typed.
RequestPairs changePasswordPairs(const std::string& account, const std::string& old, const std::string& fresh,
                                 const std::string& token);

// The destination code of a transfer fetch: the reply's "transfernum" when it is a text that is not empty, or the
// decimal digits of a number.
std::optional<std::string> transferCode(const std::optional<Json>& reply);

struct ForwardingNumber {
    bool landline = false;  // "type" non-zero (or true); else a mobile number
    std::string num;        // a number sent as a number is shown as its decimal text; missing: empty
};
// The items of the reply's "code" (a list of objects). Anything else in place of the list reads as no numbers;
// an item that is not an object is left out with a diagnostic line.
std::vector<ForwardingNumber> forwardingNumbers(const std::optional<Json>& reply);

// How far the password form rises while the field at `fieldTop` is edited, in whole points (0: it stays): the
// field's bottom (44 below its top) must end 336 points above the form's bottom, room for the keyboard (216) and
// a margin (120).
int passwordFormLift(double fieldTop, double formHeight);

}  // namespace account
