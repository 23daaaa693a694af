/*
 * Sends the login with the pairs from loginPairs and splits the outcome three ways. A parsed reply
 * goes to completeLogin, and a reply that is not JSON reaches failed as Unreadable. A transport
 * failure reaches failed as NotDone, with its message dropped.
 */
#include "login/LoginRequest.h"

#include "login/LoginRules.h"
#include "login/LoginSession.h"
#include "net/Delivery.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "platform/Log.h"

namespace login {

void requestLogin(const std::string& number, const std::string& password, bool logParameters,
                  std::function<void(LoginFailure failure)> failed) {
    const RequestPairs pairs = loginPairs(number, password);
    if (logParameters) platform::log("参数" + describeForLog(pairs));
    NetManager::requestWithURLString(
        endpoints::url(endpoints::kLogin), pairs.keys, pairs.values,
        [number, failed](std::optional<Json> reply) {
            if (reply) {
                completeLogin(number, *reply);
                return;
            }
            platform::log("登录回复无法识别");
            net::deliver(failed, LoginFailure::Unreadable);
        },
        [failed](std::optional<std::string>) { net::deliver(failed, LoginFailure::NotDone); });
}

}  // namespace login
