/*
 * Sends every account-server request. It checks reachability, shows the loading overlay, signs the
 * pairs off the main thread, posts them and routes the reply. dispatchReply classifies each reply:
 * only a success reaches the caller, every other outcome shows its own message or alert, and two
 * of them return to the login screen. The presenter and the return-to-login hook are installed
 * through setPresenter and setReturnToLogin and shared by all requests under one mutex. The end
 * continuation, when there is one, runs after everything else the request put on the main queue,
 * whether the request failed, succeeded or was never sent.
 */
#include "net/NetManager.h"

#include <memory>
#include <mutex>

#include "net/HttpClient.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "protocol/Reply.h"
#include "protocol/Signing.h"

namespace {

using platform::Setting;
using platform::Settings;

constexpr double kDefaultTimeoutSeconds = 10;
constexpr double kMessageSeconds = 1.0;  // how long every message of a request stays

// One mutex guards both hooks; readers copy under the lock and call the copy after releasing it,
// so a hook may itself install hooks without deadlock.
std::mutex gHookMutex;
std::function<void()> gReturnToLogin;
NetManager::Presenter gPresenter;

NetManager::Presenter presenter() {
    std::lock_guard lock(gHookMutex);
    return gPresenter;
}

// Main thread.
void returnToLogin() {
    std::function<void()> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gReturnToLogin;
    }
    // Without an installed hook the user stays where they are, and only a log line records it.
    if (hook)
        hook();
    else
        platform::log("没有登录界面可以返回");
}

void alert(const std::string& message) {
    // With no presenter, or one without an alert function, nothing shows.
    if (auto show = presenter().alert) show(message, "确定");
}

void showMessage(const std::string& text) {
    if (auto show = presenter().message) show(text, kMessageSeconds);
}

// Shows the loading overlay; returns what removes it.
std::function<void()> showLoading() {
    std::function<void()> remove;
    if (auto show = presenter().showLoading) remove = show();
    // A no-op stands in when there is no overlay, so callers can always call what is returned.
    if (!remove) remove = [] {};
    return remove;
}

// On the request's own queue.
void dispatchReply(std::optional<Json> reply, const std::function<void(std::optional<Json>)>& success) {
    using reply::Action;
    // Only Success passes the reply on; Ignore drops it silently, and every other action ends here
    // with a message or alert.
    switch (reply::classify(reply)) {
        case Action::Success:
            if (success) success(std::move(reply));
            break;
        case Action::AlreadyRegistered: showMessage("该号码已注册"); break;
        case Action::NoEnterprise:
            alert("您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：" +
                  Settings::value(Setting::CustomerService));
            break;
        case Action::WrongPassword:
            // returnToLogin needs the main thread, so these two actions move there and show their
            // message only after the return.
            dispatch::main_async([] {
                returnToLogin();
                showMessage("账户或密码错误");
            });
            break;
        case Action::ServiceClosed: alert("您的app业务已关闭，请联系企业管理员"); break;
        case Action::OldPasswordWrong: showMessage("原密码错误"); break;
        case Action::PasswordRefused: showMessage("请设置6-12位密码"); break;
        case Action::SignedInElsewhere:
            dispatch::main_async([] {
                returnToLogin();
                alert("您的账号已在别处登录，请注意账号安全");
            });
            break;
        case Action::Ignore: break;
    }
}

// Queues the caller's end-of-request continuation behind whatever the request put on the main queue.
void announceEnd(const NetManager::Ended& ended) {
    // Posting rather than calling directly puts the continuation behind whatever this request
    // queued earlier, such as the return to login above.
    if (ended) dispatch::main_async(ended);
}

// On the request's own queue, once the transfer has ended. `bulk` names the member of the reply read apart (none
// when empty).
void complete(http::Response response, const std::function<void()>& removeLoading, const std::string& bulk,
              const NetManager::BulkSuccess& success, const NetManager::Failure& failure,
              const NetManager::Ended& ended) {
    // A transport error reaches `failure` with its text; removing the overlay, the message,
    // `failure` and `ended` all run in this one main-thread block, in that order.
    if (response.error) {
        dispatch::main_async([removeLoading, failure, ended, error = *response.error] {
            removeLoading();
            showMessage("网络异常");
            if (failure) failure(error);
            if (ended) ended();
        });
        return;
    }
    // A response with neither data nor error passes `failure` no text.
    if (!response.data) {
        dispatch::main_async([removeLoading, failure, ended] {
            removeLoading();
            showMessage("链接超时");
            if (failure) failure(std::nullopt);
            if (ended) ended();
        });
        return;
    }
    removeLoading();
    const std::string& data = *response.data;
    // A non-empty bulk name is handed to reply::read, and the log line below notes that member as
    // left out.
    std::optional<Json> reply = bulk.empty() ? reply::read(data) : reply::read(data, bulk);
    if (reply::isLoggable(reply))
        platform::log("信息" + (reply ? reply->dump(-1, ' ', false, Json::error_handler_t::replace) : "(null)") +
                      (reply && !bulk.empty() ? " (" + bulk + " 未记入日志)" : ""));
    // `data` is passed by reference; success runs inside dispatchReply before complete returns, so
    // the body is still held.
    dispatchReply(std::move(reply), [&](std::optional<Json> read) {
        if (success) success(std::move(read), data);
    });
    // `ended` is queued even when dispatchReply dropped the reply or showed an error.
    announceEnd(ended);
}

void send(const std::string& url, const std::vector<std::string>& keys, const std::vector<std::string>& values,
          const std::string& bulk, NetManager::BulkSuccess success, NetManager::Failure failure,
          NetManager::Ended ended) {
    // When unreachable, no overlay shows and `failure` is not called; only the message and `ended`
    // follow.
    if (!platform::Reachability::isReachable()) {
        showMessage("无法连接网络");
        announceEnd(ended);
        return;
    }
    // The overlay is shown on the caller's thread before anything is queued.
    auto removeLoading = showLoading();
    // Each request gets a serial queue of its own for the signing step.
    dispatch::SerialQueue::create("net.request")->async([=] {
        const std::string body = signing::signedBody(keys, values);
        std::vector<std::string> headers{"Content-Type: text/html", "Content-Length: " + std::to_string(body.size())};
        double timeout = Settings::doubleValue(Setting::RequestTimeout);
        // Written as !(timeout > 0) so that zero, negative and NaN settings all fall back to 10
        // seconds.
        if (!(timeout > 0)) timeout = kDefaultTimeoutSeconds;  // never wait without end on a broken setting
        // The transfer and its completion run on a queue of their own, as a URL session's would.
        dispatch::global_async([=, headers = std::move(headers)] {
            // complete runs on the global queue, so success continuations start there and must
            // move to the main thread themselves.
            complete(http::post(url, body, headers, timeout), removeLoading, bulk, success, failure, ended);
        });
    });
}

}  // namespace

void NetManager::requestWithURLString(const std::string& url, const std::vector<std::string>& keys,
                                      const std::vector<std::string>& values, Success success, Failure failure,
                                      Ended ended) {
    BulkSuccess whole;
    if (success)
        whole = [success = std::move(success)](std::optional<Json> reply, std::string_view) {
            success(std::move(reply));
        };
    // An empty bulk name means the reply is read whole.
    send(url, keys, values, {}, std::move(whole), std::move(failure), std::move(ended));
}

void NetManager::requestWithBulkReply(const std::string& url, const std::vector<std::string>& keys,
                                      const std::vector<std::string>& values, const std::string& bulk,
                                      BulkSuccess success, Failure failure, Ended ended) {
    send(url, keys, values, bulk, std::move(success), std::move(failure), std::move(ended));
}

void NetManager::setPresenter(Presenter presenter) {
    std::lock_guard lock(gHookMutex);
    gPresenter = std::move(presenter);
}

void NetManager::setReturnToLogin(std::function<void()> hook) {
    std::lock_guard lock(gHookMutex);
    gReturnToLogin = std::move(hook);
}
