/*
 * Presents a message composer for one number and reports its result. sendTextMessage checks the
 * device can send, then presents on a later main-queue turn; messageComposeFinished, set as the
 * composer's delegate, dismisses it and reports the outcome through alertWithTitle or the log.
 */
#include "screens/TextMessage.h"

#include <QPointer>

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "ui/AlertView.h"

namespace screens {

void sendTextMessage(ui::ViewController* screen, const std::string& number) {
    if (!ui::MessageComposeViewController::canSendText()) {
        alertWithTitle("提示信息", "设备没有短信功能");
        return;
    }
    // The guarded pointer makes the deferred presentation do nothing if the screen is destroyed
    // before it runs.
    dispatch::main_async([screen = QPointer<ui::ViewController>(screen), number] {
        if (!screen) return;
        auto* composer = new ui::MessageComposeViewController;
        composer->setRecipients({number});
        composer->messageComposeDelegate = messageComposeFinished;
        composer->topViewController()->setTitle("测试短信");
        screen->presentViewController(composer, true);
    });
}

void messageComposeFinished(ui::MessageComposeViewController& composer, ui::MessageComposeResult result) {
    // Dismissed without animation, before any alert about the result is shown.
    composer.dismissViewController(false);
    switch (result) {
        case ui::MessageComposeResult::Cancelled: platform::log("取消发送"); break;
        case ui::MessageComposeResult::Sent: alertWithTitle("提示信息", "发送成功"); break;
        case ui::MessageComposeResult::Failed: alertWithTitle("提示信息", "发送失败"); break;
    }
}

void alertWithTitle(const std::string& title, const std::string& message) {
    ui::AlertView::show(title, message, {"确定"});
}

}  // namespace screens
