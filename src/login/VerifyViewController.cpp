/*
 * Runs the "验证手机" screen: a code field, a resend button whose title is driven by ResendCountdown
 * through a platform::Timer, and a confirm button that checks the code and pushes
 * SetPasswordViewController. viewDidLoad starts the countdown, and the timer handler stops it when
 * it ends. viewDidDisappear freezes it, and viewWillAppear resumes it only when that freeze
 * happened. reGet may replace validid_, and the current value is passed on with the flow title
 * once the code is accepted.
 */
#include "login/VerifyViewController.h"

#include "common/Palette.h"
#include "login/RegistrationRequests.h"
#include "login/RegistrationRules.h"
#include "login/SetPasswordViewController.h"
#include "net/Delivery.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/MyTextField.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

namespace account {
namespace {

using layout::sy;

std::string storedAccount() {
    // Read again for each request, so the number is whatever the first screen last stored.
    return platform::UserDefaults::standard().stringForKey("account");
}

}  // namespace

VerifyViewController::VerifyViewController() = default;
VerifyViewController::~VerifyViewController() = default;

void VerifyViewController::viewDidLoad() {
    screens::BaseViewController::viewDidLoad();
    setTitle("验证手机");
    const double width = screenSize().width;

    codeField_ = new MyTextField;
    applyRoundedRectBorder(codeField_);
    codeField_->setPlaceholder("请输入验证码");
    codeField_->setTextAlignment(ui::TextAlignment::Center);
    codeField_->setKeyboardType(ui::KeyboardType::NumberPad);
    codeField_->setFrame(ui::Rect{20, sy(280), width - 150, sy(44)});
    view()->addSubview(codeField_);

    timeButton_ = new ui::Button;
    timeButton_->setBackgroundColor(palette::resendButton);
    timeButton_->setTitleColor(palette::white);
    timeButton_->setCornerRadius(5);
    // 20 right of the field and 20 from the right edge (90 wide on the reference screen).
    const double buttonX = codeField_->frame().maxX() + 20;
    timeButton_->setFrame(ui::Rect{buttonX, codeField_->frame().y, width - 20 - buttonX, sy(44)});
    timeButton_->addTouchUpInside([this] { reGet(); });
    view()->addSubview(timeButton_);

    confirm_ = new ui::Button;
    confirm_->setTitle("确定");
    confirm_->setTitleColor(palette::white);
    confirm_->setBackgroundColor(palette::navigationBar);
    confirm_->setCornerRadius(5);
    confirm_->setFrame(ui::Rect{20, timeButton_->frame().maxY() + 10, width - 40, sy(44)});
    confirm_->addTouchUpInside([this] { verifyCode(); });
    view()->addSubview(confirm_);

    // The timer lives as long as the screen and calls back only into it.
    timer_ = std::make_unique<platform::Timer>(platform::Timer::Repeat::Every, [this] { handleTimer(); });
    // Restarting and ticking at once makes the button show "60 s" immediately; the timer's first
    // tick, a second later, shows "59 s".
    countdown_.restart();
    resumeTimer();
    handleTimer();
}

void VerifyViewController::handleTimer() {
    dispatch::assert_main_thread("VerifyViewController::handleTimer");
    timeButton_->setTitle(countdown_.tick());
    // Stopping at the end keeps the timer from returning "重新获取" every second; isActive() is then
    // false, so viewDidDisappear records no pause.
    if (countdown_.ended()) timer_->stop();
}

void VerifyViewController::resumeTimer() {
    // The next tick a whole second from now.
    timer_->start(std::chrono::seconds(1));
}

void VerifyViewController::viewWillAppear(bool animated) {
    screens::BaseViewController::viewWillAppear(animated);
    // A first appearance, or a return when no pause was recorded, skips the resume.
    if (!pausedByDisappearance_) return;
    pausedByDisappearance_ = false;
    if (countdown_.ended()) return;
    // Ticking before resuming shows the next second at once: a screen covered while showing "42 s"
    // returns showing "41 s", and the timer carries on a second later.
    handleTimer();
    resumeTimer();
}

void VerifyViewController::viewDidDisappear(bool) {
    // timer_ is null until viewDidLoad has run.
    if (!timer_ || !timer_->isActive()) return;
    timer_->stop();
    pausedByDisappearance_ = true;
}

void VerifyViewController::reGet() {
    // A resend restarts the countdown from 60 at any point, even while the count is still running.
    countdown_.restart();
    handleTimer();
    resumeTimer();
    pausedByDisappearance_ = false;
    // The new identifier is stored only while the screen exists.
    const auto keep = net::whileAlive(this, [this](const std::string& validid) { validid_ = validid; });
    requestVerifyCode(storedAccount(), identifier_, [keep](std::optional<std::string> validid) {
        // A reply without a new identifier keeps the one there is.
        if (!validid) return;
        platform::log("验证" + *validid);
        keep(*validid);
    });
}

void VerifyViewController::verifyCode() {
    const std::string code = codeField_->text();
    // Checked locally, so a code of any length but 6 never reaches the server.
    if (!codeAccepted(code)) {
        ui::showMessage("请输入正确验证码", 1.0);
        return;
    }
    // The outcome shows even when the screen has gone; only the next step needs it.
    account::verifyCode(storedAccount(), code, validid_, [self = QPointer<VerifyViewController>(this)](bool accepted) {
        if (!accepted) {
            ui::showMessage("验证失败", 1.0);
            return;
        }
        ui::showMessage("验证成功", 1.0);
        // The success message has already shown; without the screen there is no next step.
        if (!self) return;
        auto* next = new SetPasswordViewController;
        // The next screen gets validid_ as it stands now, which a later reGet may have replaced.
        next->setIdentifier(self->identifier_);
        next->setValidid(self->validid_);
        if (auto* nav = self->navigationController()) nav->pushViewController(next, true);
    });
}

}  // namespace account
