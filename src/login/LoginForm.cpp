/*
 * Builds the login form as one column: head image, number and password fields, login button, then
 * forget and register links. Each piece is placed below the frame of the one before, with spacing
 * chosen by the form kind. The static helpers supply the bodies of the actions. textChange finds
 * the two fields by tag and enables the login button, changeCipher toggles password visibility,
 * and login checks the input before sending the request.
 */
#include "login/LoginForm.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include "common/Palette.h"
#include "login/LoginRequest.h"
#include "login/LoginRules.h"
#include "screens/Layout.h"
#include "ui/Toast.h"

namespace login {

namespace {

// What differs between the first-run form and the login screen's form.
struct Metrics {
    double headSide, headTop, numberGap, loginGap, forgetFont, forgetGap;
    float disabledAlpha;
};

Metrics metricsFor(LoginForm::Kind kind) {
    using layout::sx;
    using layout::sy;
    // The first-run form has a larger head placed higher, a fixed 50-point gap under it and the
    // forget link right against the login button. The login screen's disabled button colour is 85%
    // opaque.
    if (kind == LoginForm::Kind::FirstRun) return {sx(110), sy(90), 50, 10, sx(15), 0, 1.0f};
    return {sx(100), sy(120), sy(45), 54, sx(16), 3, 0.85f};
}

double titleWidth(const std::string& title, const ui::Font& font) {
    // The title's advance width in its font, used to make a link button exactly as wide as its
    // text.
    return QFontMetricsF(font.toQFont()).horizontalAdvance(QString::fromStdString(title));
}

CustomTextField* makeField(ui::View* view, int tag, const char* icon, const char* placeholder,
                           const std::function<void()>& textChange) {
    auto* field = new CustomTextField;
    field->setLeftView(new ui::ImageView(ui::Image::named(icon)));
    field->setPlaceholder(placeholder);
    // The tag is how textChange finds the field again in the view.
    field->setTag(tag);
    // Runs on every edit, so the login button's enabled state follows the text.
    field->onEditingChanged = [textChange](ui::TextField*) { textChange(); };
    view->addSubview(field);
    return field;
}

}  // namespace

LoginForm::LoginForm(Kind kind, ui::View* view, ui::ImageView* headView, double W, const Actions& actions) {
    using layout::sx;
    using layout::sy;
    const Metrics m = metricsFor(kind);
    const double fieldHeight = sy(44);

    // Centred horizontally; every later frame is placed from the frame above it, so the order of
    // these blocks matters.
    headView->setFrame(ui::Rect{(W - m.headSide) / 2, m.headTop, m.headSide, m.headSide});
    view->addSubview(headView);

    userField_ = makeField(view, kUserFieldTag, "ren@2x", "请输入您的手机号", actions.textChange);
    userField_->setClearButton(true);
    userField_->editor()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    userField_->setFrame(ui::Rect{20, headView->frame().maxY() + m.numberGap, W - 40, fieldHeight});
    if (kind == Kind::Login) userField_->setTextColor(palette::loginNumberText);

    passwordField_ = makeField(view, kPasswordFieldTag, "closed-lock@2x", "请输入您的密码", actions.textChange);
    passwordField_->setSecureTextEntry(true);
    toggle_ = new ui::Button;
    toggle_->setBackgroundImage(ui::Image::named("eye_delault@2x.png"), ui::ControlState::Normal);
    toggle_->setBackgroundImage(ui::Image::named("eye_pressed@2x.png"), ui::ControlState::Selected);
    // The toggle is handed to the action so the action can flip its selected image.
    toggle_->addTouchUpInside([toggle = toggle_.data(), f = actions.changeCipher] { f(toggle); });
    passwordField_->setRightView(toggle_);
    passwordField_->setFrame(ui::Rect{20, userField_->frame().maxY() + 5, W - 40, fieldHeight});

    loginButton_ = new ui::Button;
    loginButton_->setCornerRadius(5);
    loginButton_->setTitle("登  录");
    loginButton_->setTitleColor(palette::white);
    loginButton_->setTitleFont(ui::Font::boldSystem(sx(18)));
    loginButton_->setBackgroundImage(ui::Image::filled(palette::navigationBar, ui::Size{100, 50}),
                                     ui::ControlState::Normal);
    loginButton_->setBackgroundImage(
        ui::Image::filled(palette::disabledGrey.withAlpha(m.disabledAlpha), ui::Size{100, 50}),
        ui::ControlState::Disabled);
    // Stays disabled until textChange finds the number and password acceptable.
    loginButton_->setEnabled(false);
    loginButton_->addTouchUpInside(actions.login);
    loginButton_->setFrame(ui::Rect{20, passwordField_->frame().maxY() + m.loginGap, W - 40, fieldHeight});
    view->addSubview(loginButton_);
    // On a keyboard the return key in the password field presses "登  录" when it can be pressed.
    passwordField_->onEditingDidEndOnExit = [button = loginButton_](ui::TextField*) {
        if (button && button->isEnabled()) button->sendTouchUpInside();
    };

    const std::string forget = "忘记密码?";
    const ui::Font forgetFont = ui::Font::system(m.forgetFont);
    forgetLink_ = new ui::Button;
    forgetLink_->setBackgroundColor(Color::clear());
    forgetLink_->setTitle(forget);
    forgetLink_->setTitleColor(palette::accent);
    forgetLink_->setTitleFont(forgetFont);
    forgetLink_->addTouchUpInside(actions.forgetButton);
    const double forgetWidth = titleWidth(forget, forgetFont);
    // Right-aligned 20 points from the edge: with W 375 and a 60-point title, x is 295.
    forgetLink_->setFrame(
        ui::Rect{W - 20 - forgetWidth, loginButton_->frame().maxY() + m.forgetGap, forgetWidth, fieldHeight});
    view->addSubview(forgetLink_);

    registerLink_ = new ui::Button;
    registerLink_->setCornerRadius(5);
    registerLink_->addTouchUpInside(actions.registerButton);
    // On the first-run form this is a full-width button below the forget link; on the login screen
    // it is a text link on the forget link's row, at the left.
    if (kind == Kind::FirstRun) {
        registerLink_->setTitle("注  册");
        registerLink_->setBackgroundColor(palette::registerRed);
        registerLink_->setTitleColor(palette::white);
        registerLink_->setTitleFont(ui::Font::boldSystem(sx(18)));
        registerLink_->setFrame(ui::Rect{20, forgetLink_->frame().maxY(), W - 40, fieldHeight});
    } else {
        const std::string title = "立即注册";
        const ui::Font font = ui::Font::system(sx(16));
        registerLink_->setTitle(title);
        registerLink_->setBackgroundColor(Color::clear());
        registerLink_->setTitleColor(palette::accent);
        registerLink_->setTitleFont(font);
        registerLink_->setFrame(ui::Rect{20, forgetLink_->frame().y, titleWidth(title, font), fieldHeight});
    }
    view->addSubview(registerLink_);
}

void LoginForm::textChange(ui::View* view, ui::Button* loginButton) {
    auto* number = dynamic_cast<ui::TextField*>(view->viewWithTag(kUserFieldTag));
    auto* password = dynamic_cast<ui::TextField*>(view->viewWithTag(kPasswordFieldTag));
    // If either field or the button is missing, the button's state is left as it is.
    if (!number || !password || !loginButton) return;
    loginButton->setEnabled(login::loginButtonEnabled(number->text(), password->text()));
}

void LoginForm::changeCipher(ui::Button* toggle, ui::TextField* passwordField) {
    // The eye's selected state and the field's secure entry flip together. They stay in step as
    // long as they start in step, unselected and secure as the constructor sets them.
    toggle->setSelected(!toggle->isSelected());
    passwordField->setSecureTextEntry(!passwordField->isSecureTextEntry());
}

void LoginForm::login(ui::View* view, const std::string& number, const std::string& password, bool logParameters,
                      std::function<void()> failure) {
    // The keyboard is dismissed before any message or request.
    view->endEditing();
    // Refused input shows a short message and sends nothing.
    if (login::loginRefused(number, password)) {
        ui::showMessage("请输入账号", 1.0);
        return;
    }
    // failure runs for every failure reason; only an unreadable reply adds the network message
    // first.
    login::requestLogin(number, password, logParameters, [failure](login::LoginFailure why) {
        if (why == login::LoginFailure::Unreadable) ui::showMessage("网络异常", 1.0);
        failure();
    });
}

}  // namespace login
