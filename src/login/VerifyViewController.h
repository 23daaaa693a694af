#pragma once
// The second screen of registration and recovery ("验证手机"): the code sent to the number, and a button that
// counts 60 seconds down before it offers "重新获取" (it resends at any time). The countdown stands still while
// another screen covers this one; its second is counted by the installed clock (platform/Clock.h).

#include <memory>
#include <string>

#include <QPointer>

#include "login/ResendCountdown.h"
#include "platform/Clock.h"
#include "screens/BaseViewController.h"
#include "screens/MyTextField.h"
#include "ui/Button.h"

namespace account {

class VerifyViewController : public screens::BaseViewController {
    Q_OBJECT
public:
    VerifyViewController();
    ~VerifyViewController() override;

    void setValidid(const std::string& validid) { validid_ = validid; }
    const std::string& validid() const { return validid_; }
    // The flow's title, passed on from the first screen.
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }
    const std::string& identifier() const { return identifier_; }

    // The timer's action: one tick of the countdown.
    void handleTimer();
    // The countdown button's action: restart at 60 and request a new code.
    void reGet();
    // "确定": checks the code with the server.
    void verifyCode();

    ui::Button* timeButton() const { return timeButton_; }
    MyTextField* codeField() const { return codeField_; }
    ui::Button* confirmButton() const { return confirm_; }
    int count() const { return countdown_.count(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void resumeTimer();

    std::string validid_;
    std::string identifier_;
    ResendCountdown countdown_;
    std::unique_ptr<platform::Timer> timer_;
    bool pausedByDisappearance_ = false;
    QPointer<ui::Button> timeButton_;
    QPointer<MyTextField> codeField_;
    QPointer<ui::Button> confirm_;
};

}  // namespace account
