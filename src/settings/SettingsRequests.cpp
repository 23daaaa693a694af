#include "settings/SettingsRequests.h"

#include "net/Delivery.h"
#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "protocol/Reply.h"

namespace account {
namespace {

std::string dumped(const std::optional<Json>& reply) {
    return reply ? reply->dump(-1, ' ', false, Json::error_handler_t::replace) : "(null)";
}

// Sends a signed request: `onReply` runs on the request's own queue, `onFailure` (after a diagnostic line) and
// `ended` on the main thread.
void send(std::string_view path, const RequestPairs& pairs, NetManager::Success onReply,
          std::function<void()> onFailure, std::function<void()> ended) {
    NetManager::requestWithURLString(
        endpoints::url(path), pairs.keys, pairs.values, std::move(onReply),
        [path = std::string(path), onFailure = std::move(onFailure)](std::optional<std::string> error) {
            platform::log(path + " 失败: " + error.value_or("没有数据"));
            if (onFailure) onFailure();
        },
        std::move(ended));
}

}  // namespace

void fetchTransferCode(const std::string& account, const std::string& enterpriseId, const std::string& token,
                       std::function<void(std::optional<std::string> code)> done, std::function<void()> ended) {
    // A reply is the account's that asked, whoever is logged in when it arrives.
    send(
        endpoints::kGetTransferNumber, transferPairs(account, enterpriseId, token),
        [account, done](std::optional<Json> reply) {
            // Without a code there is nothing to forward to: a reply without a result, one that is not JSON, and
            // an accepted one that names no code all leave transfer off.
            auto code = reply::accepted(reply) ? transferCode(reply) : std::nullopt;
            storeSwitch(kTransferKey, account, code.has_value());
            if (!code) platform::log("没有转接码: " + dumped(reply));
            net::deliver(done, std::move(code));
        },
        [account] { storeSwitch(kTransferKey, account, false); }, std::move(ended));
}

void cancelTransfer(const std::string& account, const std::string& enterpriseId, const std::string& token,
                    std::function<void()> done, std::function<void()> ended) {
    send(
        endpoints::kCancelTransfer, transferPairs(account, enterpriseId, token),
        [account, done = std::move(done)](std::optional<Json> reply) {
            if (!reply::accepted(reply)) {
                platform::log("呼叫转移未关闭: " + dumped(reply));
                return;
            }
            storeSwitch(kTransferKey, account, false);
            platform::log("关闭呼叫转移 " + dumped(reply));
            net::deliver(done);
        },
        {}, std::move(ended));
}

void setCallerNumberShown(const std::string& account, bool shown, const std::string& enterpriseId,
                          const std::string& token, std::function<void()> done, std::function<void()> ended) {
    send(
        endpoints::kSetAni, setAniPairs(account, shown ? account : enterpriseId, token),
        [account, shown, done = std::move(done)](std::optional<Json> reply) {
            if (!reply::accepted(reply)) {
                platform::log("去电号码显示未改变: " + dumped(reply));
                return;
            }
            storeSwitch(kCallerNumberKey, account, shown);
            platform::log(std::string(shown ? "打开本机号码显示 " : "关闭本机号码显示 ") + dumped(reply));
            // Waited for: what `done` queues (the success image) comes before the request's end redraws the switch.
            if (done) dispatch::main_sync(done);
        },
        {}, std::move(ended));
}

void requestForwardingNumbers(const std::string& account, const std::string& token,
                              std::function<void(std::vector<ForwardingNumber> numbers)> done) {
    const RequestPairs pairs = callConfigPairs(account, token);
    NetManager::requestWithURLString(
        endpoints::url(endpoints::kCallConfig), pairs.keys, pairs.values,
        [done = std::move(done)](std::optional<Json> reply) {
            if (!reply) {  // an error page says nothing about the numbers: as a failure
                platform::log("转接号码: 回复不是JSON");
                return;
            }
            net::deliver(done, forwardingNumbers(reply));
        },
        [](std::optional<std::string> error) { platform::log("转接号码: " + error.value_or("没有数据")); });
}

void changePassword(const std::string& account, const std::string& old, const std::string& fresh,
                    const std::string& token, std::function<void(bool accepted)> done) {
    const RequestPairs pairs = changePasswordPairs(account, old, fresh, token);
    NetManager::requestWithURLString(
        endpoints::url(endpoints::kChangePassword), pairs.keys, pairs.values,
        [done = std::move(done)](std::optional<Json> reply) {
            const bool accepted = reply::accepted(reply);
            if (!accepted) platform::log("密码未修改");
            net::deliver(done, accepted);
        },
        [](std::optional<std::string> error) { platform::log("修改密码: " + error.value_or("没有数据")); });
}

}  // namespace account
