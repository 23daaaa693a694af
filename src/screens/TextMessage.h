#pragma once
// Sending a text message to one number, the same from every screen that offers it: without a way to send, the
// alert "设备没有短信功能"; otherwise, once the action has returned, the composer titled "测试短信" with the number as
// its only recipient, presented from the screen. When it finishes it is dismissed and the result told: cancelled
// only in the log, sent and failed in an alert.

#include <string>

#include "ui/MessageComposeViewController.h"

namespace screens {

void sendTextMessage(ui::ViewController* screen, const std::string& number);

// What the screen does when its composer finishes.
void messageComposeFinished(ui::MessageComposeViewController& composer, ui::MessageComposeResult result);

// The alert of this flow: a title, a message and the single button "确定".
void alertWithTitle(const std::string& title, const std::string& message);

}  // namespace screens
