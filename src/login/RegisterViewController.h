#pragma once
// The first screen of registration ("注册") and password recovery ("找回密码"): one screen whose title says which
// flow runs. It takes the mobile number, stores it as the account and asks the server for a verification code.

#include <string>

#include <QPointer>

#include "screens/BaseViewController.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace account {

class RegisterViewController : public screens::BaseViewController {
    Q_OBJECT
public:
    void setTitleStr(const std::string& titleStr);
    const std::string& titleStr() const { return titleStr_; }

    // The agreement check box's action: "获取验证码" can be pressed exactly while the box is not selected.
    void checkButton(ui::Button* box);
    // "获取验证码": stores the number as the account and requests the code.
    void nextButton();
    // The agreement link.
    void userProtocol();

    ui::TextField* telephonefield() const { return telephonefield_; }
    ui::Button* getCodeButton() const { return nextButton_; }
    ui::Button* checkBox() const { return checkBox_; }

protected:
    void viewDidLoad() override;

private:
    std::string titleStr_;
    QPointer<ui::TextField> telephonefield_;
    QPointer<ui::Button> nextButton_;
    QPointer<ui::Button> checkBox_;
};

}  // namespace account
