#pragma once
// The last screen of registration and recovery ("设置密码"): the password typed twice. Recovery sets it and returns
// to the login screen; registration creates the account and logs it in.

#include <string>

#include <QPointer>

#include "screens/BaseViewController.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace account {

class SetPasswordViewController : public screens::BaseViewController {
    Q_OBJECT
public:
    // The flow's title.
    void setIdentifier(const std::string& identifier) { identifier_ = identifier; }
    const std::string& identifier() const { return identifier_; }
    void setValidid(const std::string& validid) { validid_ = validid; }
    const std::string& validid() const { return validid_; }

    // "设置完成": both fields must match and hold 6 to 12 characters, else a message and nothing is sent.
    void sureButtonClicked();
    // Pops the stack to its first screen (the login screen), animated.
    void backRootViewController();

    ui::TextField* setField() const { return setField_; }
    ui::TextField* reSetField() const { return reSetField_; }
    ui::Button* sureButton() const { return sureButton_; }

    // How long after "修改成功" the stack returns to the login screen.
    static constexpr double kBackDelaySeconds = 1.3;

protected:
    void viewDidLoad() override;

private:
    void resetPassword(const std::string& password);
    void registerAccount(const std::string& password);

    std::string identifier_;
    std::string validid_;
    QPointer<ui::TextField> setField_;
    QPointer<ui::TextField> reSetField_;
    QPointer<ui::Button> sureButton_;
};

}  // namespace account
