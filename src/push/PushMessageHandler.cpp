/*
 * Dispatches each push message by its event. An offline message clears the alias and shows the
 * alert, unless the login came from this device. A transfer message puts a new notice card,
 * centred, on the key window. Anything else becomes a reminder record inserted into the database.
 * The parsed fields are logged first, as "(null)" when the content gave no object.
 */
#include "push/PushMessageHandler.h"

#include <variant>

#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "push/NoticeCard.h"
#include "push/ReminderRecord.h"
#include "screens/Layout.h"
#include "store/Records.h"
#include "ui/Window.h"

namespace push {

PushMessageHandler::PushMessageHandler(Services services) : services_(std::move(services)) {}

void PushMessageHandler::didReceiveMessage(const nlohmann::json& userInfo) {
    dispatch::assert_main_thread("PushMessageHandler::didReceiveMessage");
    const push::Message message = push::readMessage(userInfo);
    platform::log(message.fields.is_null() ? "(null)" : message.fields.dump());
    switch (message.event) {
        case push::Event::Offline: return offline(message.fields);
        case push::Event::Transfer: return transfer(message.fields);
        case push::Event::Reminder: return remind(message);
    }
}

void PushMessageHandler::offline(const nlohmann::json& fields) {
    // This device's own login reaches it too; only a login elsewhere ends this one.
    if (push::textField(fields, "imsi") == platform::device::identifierForVendor()) return;
    // Either service may be unset; each one is called only when present.
    if (services_.setAlias) services_.setAlias("");
    if (services_.showAlert) services_.showAlert("您的账号已在别处登录，请注意账号安全", "确定");
}

void PushMessageHandler::transfer(const nlohmann::json& fields) {
    platform::log("400提醒");
    ui::Window* window = ui::Window::keyWindow();
    if (!window) {
        platform::log("没有窗口，无法显示400提醒");
        return;
    }
    // Each notice makes a new card, and a card stays on the window until its own 关闭 removes it, so
    // several notices give several cards.
    auto* card = new NoticeCard;
    card->label->setAttributedText(NoticeCard::textWithDic(fields));
    window->addPresentedView(card);
    const ui::Size screen = window->size();
    // The card is 60 points narrower than the window, 30 on each side once centred. For example, a
    // 375-wide window gives a 315-wide card whose left edge is at 30.
    card->setFrame(ui::Rect{0, 0, screen.width - 60, layout::sy(180)});
    card->setCenter(ui::Point{screen.width / 2, screen.height / 2});
    // The labels are laid out after the frame is final, so they fit the card's real size.
    card->layoutSubviews();
}

void PushMessageHandler::remind(const push::Message& message) {
    const auto values = push::reminderValues(message.fields);
    if (const auto* error = std::get_if<std::string>(&values)) {
        // When reading the content failed, that error is logged in place of the record error,
        // since no object could be read.
        platform::log("提醒记录未保存: " + (message.error.empty() ? *error : message.error));
    } else {
        // inDatabase reports whether the database opened. createRecords runs before each insert,
        // and if it fails the insert is skipped.
        const bool opened = store::inDatabase([&](store::Database& db) {
            if (!store::createRecords(db)) return;
            platform::log("表成功");
            const bool inserted = store::insertRecord(db, std::get<0>(values));
            platform::log(inserted ? "插入成功" : "插入失败");
        });
        if (!opened) platform::log("提醒记录未保存: 数据库无法打开");
    }
    platform::log("我一定会执行");
}

}  // namespace push
