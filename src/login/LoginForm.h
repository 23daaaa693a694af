#pragma once
// The login form both login screens carry: the head image, the number and password fields, the visibility
// toggle, "登  录", "忘记密码?" and the registration link, laid out for one of the two screens, with the enabling
// rule, the refusal and the login request.

#include <functional>
#include <string>

#include <QPointer>

#include "login/CustomTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace login {

class LoginForm {
public:
    enum class Kind { FirstRun, Login };

    static constexpr int kUserFieldTag = 666;
    static constexpr int kPasswordFieldTag = 999;

    struct Actions {
        std::function<void()> textChange;
        std::function<void(ui::Button*)> changeCipher;
        std::function<void()> login;
        std::function<void()> forgetButton;
        std::function<void()> registerButton;
    };

    // Builds every element into `view` below `headView` (which the screen made and keeps); `screenWidth` is W.
    LoginForm(Kind kind, ui::View* view, ui::ImageView* headView, double screenWidth, const Actions& actions);

    CustomTextField* userField() const { return userField_; }
    CustomTextField* passwordField() const { return passwordField_; }
    ui::Button* loginButton() const { return loginButton_; }
    ui::Button* forgetLink() const { return forgetLink_; }
    ui::Button* registerLink() const { return registerLink_; }
    ui::Button* cipherToggle() const { return toggle_; }

    // The enabling rule, for the fields found in `view` by their tags.
    static void textChange(ui::View* view, ui::Button* loginButton);
    static void changeCipher(ui::Button* toggle, ui::TextField* passwordField);

    // Ends editing, then refuses both fields empty or sends the login request. `failure` runs on the main thread
    // after a failed request (or a reply that is not JSON); the success leads to the tab shell. With
    // `logParameters` the request's values, without the password and the signing constant, are logged.
    static void login(ui::View* view, const std::string& number, const std::string& password, bool logParameters,
                      std::function<void()> failure);

private:
    QPointer<CustomTextField> userField_, passwordField_;
    QPointer<ui::Button> toggle_, loginButton_, forgetLink_, registerLink_;
};

}  // namespace login
