#pragma once
// The first-run screen: four guide pages, then (by "开启柯朗" on the last page or a pull past it) the login form.

#include <memory>

#include <QPointer>

#include "login/LoginForm.h"
#include "screens/KeyboardLift.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace login {

class LoginOrRegisterViewController : public ui::ViewController {
    Q_OBJECT
public:
    LoginOrRegisterViewController();
    ~LoginOrRegisterViewController() override;

    void guidePage();
    void scrollViewDidEndDecelerating();
    void scrollViewDidEndDragging(bool willDecelerate);
    void enterLoginInterface();
    void removeObject();
    void textChange();
    void changeCipher(ui::Button* toggle);
    void login();
    void forgetButton();
    void registerButton();

    ui::ScrollView* scrollView() const { return scrollView_; }
    ui::PageControl* pc() const { return pc_; }
    ui::Button* enterButton() const { return enterButton_; }
    ui::ImageView* headView() const { return headView_; }
    // The form, once it replaced the guide.
    const LoginForm* form() const { return form_.get(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void pushRegister(const char* titleStr);

    QPointer<ui::ScrollView> scrollView_;
    QPointer<ui::PageControl> pc_;
    QPointer<ui::Button> enterButton_;
    QPointer<ui::ImageView> headView_;
    std::unique_ptr<LoginForm> form_;
    screens::KeyboardLift lift_{this};
    bool entering_ = false;
};

}  // namespace login
