#include "net/NetManager.h"

#include <memory>
#include <mutex>

#include "net/HttpClient.h"
#include "protocol/Reply.h"
#include "protocol/Signing.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "ui/AlertView.h"
#include "ui/Toast.h"

namespace {

using platform::Setting;
using platform::Settings;

constexpr double kDefaultTimeoutSeconds = 10;

std::mutex gHookMutex;
std::function<void()> gReturnToLogin;

// Main thread.
void returnToLogin() {
    std::function<void()> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gReturnToLogin;
    }
    if (hook)
        hook();
    else
        platform::log("没有登录界面可以返回");
}

void alert(const std::string& message) {
    ui::AlertView::show("", message, {"确定"});
}

// On the request's own queue.
void dispatchReply(std::optional<Json> reply, const NetManager::Success& success) {
    using reply::Action;
    switch (reply::classify(reply)) {
        case Action::Success:
            if (success) success(std::move(reply));
            break;
        case Action::AlreadyRegistered: ui::showMessage("该号码已注册", 1.0); break;
        case Action::NoEnterprise:
            alert("您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：" +
                  Settings::value(Setting::CustomerService));
            break;
        case Action::WrongPassword:
            dispatch::main_async([] {
                returnToLogin();
                ui::showMessage("账户或密码错误", 1.0);
            });
            break;
        case Action::ServiceClosed: alert("您的app业务已关闭，请联系企业管理员"); break;
        case Action::SignedInElsewhere:
            dispatch::main_async([] {
                returnToLogin();
                alert("您的账号已在别处登录，请注意账号安全");
            });
            break;
        case Action::Ignore: break;
    }
}

// On the request's own queue, once the transfer has ended.
void complete(http::Response response, const std::shared_ptr<ui::LoadingOverlay>& overlay,
              const NetManager::Success& success, const NetManager::Failure& failure) {
    if (response.error) {
        dispatch::main_async([overlay, failure, error = *response.error] {
            overlay->remove();
            ui::showMessage("网络异常", 1.0);
            if (failure) failure(error);
        });
        return;
    }
    if (!response.data) {
        dispatch::main_async([overlay, failure] {
            overlay->remove();
            ui::showMessage("链接超时", 1.0);
            if (failure) failure(std::nullopt);
        });
        return;
    }
    overlay->remove();
    std::optional<Json> reply = reply::read(*response.data);
    if (reply::isLoggable(reply))
        platform::log("信息" + (reply ? reply->dump(-1, ' ', false, Json::error_handler_t::replace) : "(null)"));
    dispatchReply(std::move(reply), success);
}

}  // namespace

void NetManager::requestWithURLString(const std::string& url, const std::vector<std::string>& keys,
                                      const std::vector<std::string>& values, Success success, Failure failure) {
    if (!platform::Reachability::isReachable()) {
        ui::showMessage("无法连接网络", 1.0);
        return;
    }
    auto overlay = ui::LoadingOverlay::show();
    dispatch::SerialQueue::create("net.request")->async([=] {
        const std::string body = signing::signedBody(keys, values);
        std::vector<std::string> headers{"Content-Type: text/html", "Content-Length: " + std::to_string(body.size())};
        double timeout = Settings::doubleValue(Setting::RequestTimeout);
        if (!(timeout > 0)) timeout = kDefaultTimeoutSeconds;  // never wait without end on a broken setting
        // The transfer and its completion run on a queue of their own, as a URL session's would.
        dispatch::global_async([=, headers = std::move(headers)] {
            complete(http::post(url, body, headers, timeout), overlay, success, failure);
        });
    });
}

void NetManager::setReturnToLogin(std::function<void()> hook) {
    std::lock_guard lock(gHookMutex);
    gReturnToLogin = std::move(hook);
}
