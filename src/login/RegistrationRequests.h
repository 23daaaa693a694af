#pragma once
// The four requests of registration and password recovery, each read into what the screens act on. A result
// reaches its continuation on the main thread (see net/Delivery.h); a transport failure is logged and reaches none,
// and neither does a reply that the client handles itself.

#include <functional>
#include <optional>
#include <string>

namespace account {

// "/requestverify" for `account` in the flow titled `flowTitle`: the reply's new verification identifier ("validid"
// when it is a text), or nothing when the reply names none.
void requestVerifyCode(const std::string& account, const std::string& flowTitle,
                       std::function<void(std::optional<std::string> validid)> done);

// "/verifyvalid": whether the server accepts `code` for the identifier `validid`.
void verifyCode(const std::string& account, const std::string& code, const std::string& validid,
                std::function<void(bool accepted)> done);

// "/kdwresetpwd": `done` runs only when the server accepted the new password.
void resetPassword(const std::string& account, const std::string& password, const std::string& validid,
                   std::function<void()> done);

// "/userregister": only an accepted registration logs in (login::completeLogin, on the request's own queue, after
// `done` was queued for the main thread); a reply without a result stores nothing and `done` does not run.
void registerAccount(const std::string& account, const std::string& password, std::function<void()> done);

}  // namespace account
