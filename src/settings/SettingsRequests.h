#pragma once
// The requests of the settings screens, each read into what the screens act on: the call-transfer code and its
// cancelling, the caller-number display, the forwarding numbers and the password change. What a reply changes in
// the stored switches is stored here, on the request's own queue, whether or not the screen is still there.
// Results and `ended` reach their continuations on the main thread (see net/Delivery.h); `ended` runs once the
// request is over, however it ended (also after a code the client handles itself, which reaches no result).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsRules.h"

namespace account {

// "/kdwgettransfernum": the code to forward calls to, or nothing (a failed request, a reply without a result or
// not JSON, an accepted one naming no code). Transfer is stored on for `account` only with a code.
void fetchTransferCode(const std::string& account, const std::string& enterpriseId, const std::string& token,
                       std::function<void(std::optional<std::string> code)> done, std::function<void()> ended);

// "/kdwcanceltransfer": `done` runs only when the server accepted, after transfer was stored off for `account`.
void cancelTransfer(const std::string& account, const std::string& enterpriseId, const std::string& token,
                    std::function<void()> done, std::function<void()> ended);

// "/kdwsetani": callees see `account` when `shown`, else the enterprise's number. `done` runs only when the server
// accepted, after the switch was stored, and what it queues on the main thread comes before `ended`.
void setCallerNumberShown(const std::string& account, bool shown, const std::string& enterpriseId,
                          const std::string& token, std::function<void()> done, std::function<void()> ended);

// "/getAppCallconfig": the forwarding numbers of `account`; nothing reaches `done` when the request failed or the
// reply was not JSON.
void requestForwardingNumbers(const std::string& account, const std::string& token,
                              std::function<void(std::vector<ForwardingNumber> numbers)> done);

// "/kdwchangepwd": whether the server accepted the new password.
void changePassword(const std::string& account, const std::string& old, const std::string& fresh,
                    const std::string& token, std::function<void(bool accepted)> done);

}  // namespace account
