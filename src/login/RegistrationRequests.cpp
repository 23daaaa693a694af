/*
 * Turns each of the four registration and recovery requests into a NetManager call and reads its
 * reply into the plain result a screen wants. Every request goes through send(), which joins the
 * configured server to the path and passes the pairs built by RegistrationRules. Only a reply that
 * the client classifies as a success reaches these continuations. Results go back to the screens
 * through net::deliver, so they arrive on the main thread. A transport failure is logged here (or
 * dropped, for a password reset) after NetManager has already shown its own message.
 */
#include "login/RegistrationRequests.h"

#include "login/LoginSession.h"
#include "login/RegistrationRules.h"
#include "net/Delivery.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "platform/Log.h"
#include "protocol/Reply.h"

namespace account {
namespace {

// The keys and values are passed unchanged, so the server gets them in the order RegistrationRules
// lists them.
void send(std::string_view path, const RequestPairs& pairs, NetManager::Success success, NetManager::Failure failure) {
    NetManager::requestWithURLString(endpoints::url(path), pairs.keys, pairs.values, std::move(success),
                                     std::move(failure));
}

// A failure without text, as in NetManager's no-data case, logs an empty line.
void logError(std::optional<std::string> error) {
    platform::log(error.value_or(""));
}

}  // namespace

void requestVerifyCode(const std::string& account, const std::string& flowTitle,
                       std::function<void(std::optional<std::string> validid)> done) {
    send(
        endpoints::kRequestVerify, requestVerifyPairs(account, flowTitle),
        [done = std::move(done)](std::optional<Json> reply) {
            std::optional<std::string> validid;
            // A validid that is present but not a string, a number for example, counts as none, so
            // the screen keeps the identifier it has.
            if (reply && reply->contains("validid") && (*reply)["validid"].is_string())
                validid = (*reply)["validid"].get<std::string>();
            net::deliver(done, std::move(validid));
        },
        logError);
}

void verifyCode(const std::string& account, const std::string& code, const std::string& validid,
                std::function<void(bool accepted)> done) {
    send(
        endpoints::kVerifyValid, verifyValidPairs(account, code, validid),
        [done = std::move(done)](std::optional<Json> reply) {
            // The whole reply is logged before it is reduced to a yes or no.
            if (reply) platform::log(reply->dump());
            net::deliver(done, reply::accepted(reply));
        },
        logError);
}

void resetPassword(const std::string& account, const std::string& password, const std::string& validid,
                   std::function<void()> done) {
    send(
        endpoints::kResetPassword, resetPasswordPairs(account, password, validid),
        [done = std::move(done)](std::optional<Json> reply) {
            // Only an accepted reply runs `done`; any other leaves the screen as it is, with no
            // message from here.
            if (reply::accepted(reply)) net::deliver(done);
        },
        [](std::optional<std::string>) {});
}

void registerAccount(const std::string& account, const std::string& password, std::function<void()> done) {
    send(
        endpoints::kRegister, registerPairs(account, password),
        [account, done = std::move(done)](std::optional<Json> reply) {
            // An unaccepted reply returns before `done` and before the login, so nothing on the
            // screen changes.
            if (!reply::accepted(reply)) {
                platform::log("注册未完成");
                return;
            }
            // The server address is only logged, never stored, and a value that is not a string is
            // skipped.
            if (reply->contains("serverip") && (*reply)["serverip"].is_string())
                platform::log("存储" + (*reply)["serverip"].get<std::string>());
            net::deliver(done);
            // A new user is logged in as a login would, so the dial pad can call at once.
            login::completeLogin(account, *reply);
        },
        [](std::optional<std::string> error) { platform::log("我的" + error.value_or("")); });
}

}  // namespace account
