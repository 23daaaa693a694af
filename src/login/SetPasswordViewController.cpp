/*
 * Builds the "设置密码" screen and sends the password once both fields agree. viewDidLoad stacks a
 * prompt, the two secure fields and the confirm button, each placed from the first field's frame.
 * sureButtonClicked checks the fields with passwordRefusal, then picks the request by the flow
 * title given to setIdentifier. Both requests use the number stored under "account" in the user
 * defaults, and recovery also uses the validid handed on by the verification screen, so
 * setIdentifier and setValidid must be called before the button is pressed.
 */
#include "login/SetPasswordViewController.h"

#include "common/Palette.h"
#include "login/RegistrationRequests.h"
#include "login/RegistrationRules.h"
#include "net/Delivery.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/MyTextField.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

namespace account {
namespace {

using layout::sy;

}  // namespace

void SetPasswordViewController::viewDidLoad() {
    screens::BaseViewController::viewDidLoad();
    setTitle("设置密码");
    const double width = screenSize().width - 40;

    setField_ = new ui::TextField;
    applyRoundedRectBorder(setField_);
    setField_->setPlaceholder("请设置密码(6-12位)");
    setField_->setSecureTextEntry(true);
    setField_->setClearButton(true);
    setField_->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    // Every later frame is derived from this one, so moving this field moves the whole form.
    setField_->setFrame(ui::Rect{20, sy(250), width, sy(44)});

    auto* prompt = new ui::Label("验证通过，请设置登录密码");
    prompt->setTextColor(palette::accent);
    // The prompt's bottom edge sits 50 above the first field: its top is 50 plus one field height
    // higher, and it is one field height tall.
    prompt->setFrame(ui::Rect{20, setField_->frame().y - 50 - sy(44), width, sy(44)});
    view()->addSubview(prompt);
    view()->addSubview(setField_);
    adoptTextField(setField_);

    reSetField_ = new ui::TextField;
    applyRoundedRectBorder(reSetField_);
    reSetField_->setPlaceholder("请再次输入密码");
    reSetField_->setSecureTextEntry(true);
    reSetField_->setKeyboardType(ui::KeyboardType::Twitter);
    // The second field sits 5 below the first, and the button sits 10 below the second.
    reSetField_->setFrame(ui::Rect{20, setField_->frame().maxY() + 5, width, sy(44)});
    view()->addSubview(reSetField_);
    adoptTextField(reSetField_);

    sureButton_ = new ui::Button;
    sureButton_->setTitle("设置完成");
    sureButton_->setTitleColor(palette::white);
    sureButton_->setBackgroundColor(palette::navigationBar);
    sureButton_->setCornerRadius(5);
    sureButton_->setFrame(ui::Rect{20, reSetField_->frame().maxY() + 10, width, sy(44)});
    sureButton_->addTouchUpInside([this] { sureButtonClicked(); });
    view()->addSubview(sureButton_);
}

void SetPasswordViewController::sureButtonClicked() {
    const std::string password = setField_->text();
    // With "123" in both fields the length message shows; with "1234567" and "1234568" the
    // mismatch message shows; with "1234567" in both the request is sent.
    if (const auto refusal = passwordRefusal(password, reSetField_->text())) {
        ui::showMessage(*refusal, 1.0);
        return;
    }
    // Only the title "注册" registers; every other title resets the password.
    if (isRegistration(identifier_))
        registerAccount(password);
    else
        resetPassword(password);
}

void SetPasswordViewController::resetPassword(const std::string& password) {
    const std::string number = platform::UserDefaults::standard().stringForKey("account");
    // A QPointer rather than `this`, because the reply may arrive after the screen has been
    // popped.
    account::resetPassword(number, password, validid_, [self = QPointer<SetPasswordViewController>(this)] {
        // Shown even when the screen has gone; only the way back needs it.
        ui::showMessage("修改成功", 1.0);
        // The pop waits kBackDelaySeconds so that the message can be read first, and it is skipped
        // if the screen has gone by then.
        dispatch::after(kBackDelaySeconds, [self] {
            if (self) self->backRootViewController();
        });
    });
}

void SetPasswordViewController::registerAccount(const std::string& password) {
    const std::string number = platform::UserDefaults::standard().stringForKey("account");
    // The keyboard is dismissed only when the registration was accepted and the screen still
    // exists; the login in account::registerAccount happens either way.
    account::registerAccount(number, password, net::whileAlive(this, [this] { view()->endEditing(); }));
}

void SetPasswordViewController::backRootViewController() {
    // Without a navigation controller nothing happens.
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
}

}  // namespace account
