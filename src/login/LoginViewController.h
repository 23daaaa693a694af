#pragma once
// The login screen: the user's avatar (or the logo) over the login form, the stored number already typed in.

#include <memory>

#include <QPointer>

#include "login/LoginForm.h"
#include "screens/BaseViewController.h"

namespace login {

class LoginViewController : public screens::BaseViewController {
    Q_OBJECT
public:
    LoginViewController();
    ~LoginViewController() override;

    void textChange();
    void changeCipher(ui::Button* toggle);
    void login();
    void forgetButton();
    void registerButton();

    ui::ImageView* headView() const { return headView_; }
    const LoginForm* form() const { return form_.get(); }

protected:
    void viewDidLoad() override;

private:
    void showHeadImage();
    void pushRegister(const char* titleStr);

    QPointer<ui::ImageView> headView_;
    std::unique_ptr<LoginForm> form_;
};

}  // namespace login
