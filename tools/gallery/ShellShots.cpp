// The tab shell on each of its four tabs, and what shows over any screen: a message, a forwarded-call notice, the
// alert of a login elsewhere, the loading overlay, alerts.

#include "Gallery.h"
#include "Stage.h"
#include "protocol/Json.h"
#include "push/PushMessageHandler.h"
#include "ui/AlertView.h"
#include "ui/Toast.h"

namespace gallery {
namespace {

// A forwarded-call notice as the push client would deliver it.
void showNotice(ui::ViewController*) {
    const nlohmann::json message = {
        {"event", "transfer"}, {"accesstime", "20261214153648"}, {"ani", "13912345678"}, {"dnis", "13800138000"}};
    push::PushMessageHandler({}).didReceiveMessage({{"content", message.dump()}});
}

// The alert of an "offline" message from another device.
void showOfflineAlert(ui::ViewController*) {
    const nlohmann::json message = {{"event", "offline"}, {"imsi", "another device"}};
    push::PushMessageHandler(
        {{}, [](const std::string& text, const std::string& button) { ui::AlertView::show("", text, {button}); }})
        .didReceiveMessage({{"content", message.dump()}});
}

}  // namespace

std::vector<Shot> shellShots() {
    return {
        {"tabs-dial", tabs, {}},
        {"tabs-records", tabs, [](ui::ViewController* vc) { selectTab(vc, 1); }},
        {"tabs-contacts", tabs, [](ui::ViewController* vc) { contactsTab(vc); }},
        {"tabs-me", tabs, [](ui::ViewController* vc) { selectTab(vc, 3); }},
        {"message", tabs, [](ui::ViewController*) { ui::showMessage("无法连接网络"); }},
        {"notice-card", tabs, showNotice},
        {"offline-alert", tabs, showOfflineAlert},
        {"loading", tabs, [](ui::ViewController*) { ui::LoadingOverlay::show(); }},
        {"alert", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("", "您尚未加入任何企业，请联系公司管理员或拨打柯朗客服电话：400-800-8001", {"确定"});
         }},
        {"alert-two-buttons", tabs,
         [](ui::ViewController*) {
             ui::AlertView::show("提示", "您的账号已在别处登录，请注意账号安全", {"取消", "确定"});
         }},
    };
}

}  // namespace gallery
