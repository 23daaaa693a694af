/*
 * Builds the login screen's LoginForm in viewDidLoad and routes its actions back to this
 * controller's methods. It also prefills the stored account and loads the head image
 * asynchronously.
 */
#include "login/LoginViewController.h"
#include "common/Palette.h"

#include "login/RegisterViewController.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "screens/AvatarFile.h"
#include "ui/NavigationController.h"

namespace login {

LoginViewController::LoginViewController() = default;
LoginViewController::~LoginViewController() = default;

void LoginViewController::viewDidLoad() {
    // The base class's setup runs first, before any field is created or adopted.
    screens::BaseViewController::viewDidLoad();
    setTitle("登录");
    // Starts empty; showHeadImage fills it when the avatar read completes.
    headView_ = new ui::ImageView;
    headView_->setBackgroundColor(Color::clear());
    LoginForm::Actions actions{[this] { textChange(); }, [this](ui::Button* b) { changeCipher(b); },
                               [this] { login(); }, [this] { forgetButton(); }, [this] { registerButton(); }};
    form_ = std::make_unique<LoginForm>(LoginForm::Kind::Login, view(), headView_, screenSize().width, actions);
    form_->userField()->setText(platform::UserDefaults::standard().stringForKey("account"));
    adoptTextField(form_->userField());
    adoptTextField(form_->passwordField());
    showHeadImage();
}

void LoginViewController::showHeadImage() {
    QPointer<ui::ImageView> head = headView_;
    // The read may finish after the screen is gone, so the callback holds a QPointer and does
    // nothing once the view is deleted.
    account::avatar::read([head](const ui::Image& avatar) {
        if (!head) return;
        // With no avatar the logo is shown, without the border, shadow and rounded corners an
        // avatar gets.
        if (avatar.isNull()) {
            head->setImage(ui::Image::named("logo@2x"));
            return;
        }
        head->setBorder(3, palette::white);
        head->setShadow(ui::Shadow{palette::black, ui::Size{0, 0}, 0.5, 10});
        head->setCornerRadius(6);
        head->setImage(avatar);
    });
}

void LoginViewController::textChange() {
    LoginForm::textChange(view(), form_->loginButton());
}

void LoginViewController::changeCipher(ui::Button* toggle) {
    LoginForm::changeCipher(toggle, form_->passwordField());
}

void LoginViewController::login() {
    // Unlike the first-run screen, the parameters are logged here and a failure needs no extra
    // step.
    LoginForm::login(view(), form_->userField()->text(), form_->passwordField()->text(), true, [] {});
}

void LoginViewController::pushRegister(const char* titleStr) {
    auto* next = new account::RegisterViewController;
    next->setTitleStr(titleStr);
    if (auto* nav = navigationController()) nav->pushViewController(next, true);
}

void LoginViewController::forgetButton() {
    platform::log("去找回");
    pushRegister("找回密码");
}

void LoginViewController::registerButton() {
    platform::log("去注册");
    pushRegister("注册");
}

}  // namespace login
