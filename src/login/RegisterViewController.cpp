/*
 * Builds the registration or recovery entry screen as one column of views in viewDidLoad. The
 * agreement check box decides whether the get-code button is enabled. That button stores the
 * number and requests a code; the reply pushes VerifyViewController with the code id and this
 * screen's title as the flow.
 */
#include "login/RegisterViewController.h"

#include "common/Palette.h"
#include "login/RegistrationRequests.h"
#include "login/UserProtocolViewController.h"
#include "login/VerifyViewController.h"
#include "net/Delivery.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/MyTextField.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

ui::Label* prompt(const std::string& text) {
    auto* label = new ui::Label(text);
    label->setFont(ui::Font::system(sx(15)));
    label->setTextColor(palette::accent);
    return label;
}

}  // namespace

// May be called before the view loads; viewDidLoad sets the title again from titleStr_.
void RegisterViewController::setTitleStr(const std::string& titleStr) {
    titleStr_ = titleStr;
    setTitle(titleStr);
}

void RegisterViewController::viewDidLoad() {
    screens::BaseViewController::viewDidLoad();
    setTitle(titleStr_);
    // Leaves 20 on each side, e.g. 335 wide for a 375-wide screen.
    const double width = screenSize().width - 40;

    auto* countryPrompt = prompt("请选择国家或地区");
    countryPrompt->setFrame(ui::Rect{20, sy(220), width, sy(34)});
    view()->addSubview(countryPrompt);

    auto* country = new ui::Button;
    country->setTitle("中国");
    country->setTitleColor(palette::black);
    country->setBackgroundColor(palette::white);
    country->setCornerRadius(5);
    // Each view below starts at the previous one's bottom, so a height change pushes everything
    // under it down.
    country->setFrame(ui::Rect{20, countryPrompt->frame().maxY(), width, sy(44)});
    view()->addSubview(country);

    auto* numberPrompt = prompt("请输入手机号码");
    numberPrompt->setFrame(ui::Rect{20, country->frame().maxY(), width, sy(34)});
    view()->addSubview(numberPrompt);

    telephonefield_ = new ui::TextField;
    applyRoundedRectBorder(telephonefield_);
    telephonefield_->setPlaceholder("请输入手机号码");
    telephonefield_->setTextAlignment(ui::TextAlignment::Center);
    telephonefield_->setKeyboardType(ui::KeyboardType::NumberPad);
    telephonefield_->setFrame(ui::Rect{20, numberPrompt->frame().maxY(), width, sy(44)});
    view()->addSubview(telephonefield_);
    adoptTextField(telephonefield_);

    nextButton_ = new ui::Button;
    nextButton_->setTitle("获取验证码");
    nextButton_->setTitleColor(palette::white);
    nextButton_->setTitleColor(palette::lightGray, ui::ControlState::Disabled);
    const ui::Size imageSize{100, 50};
    nextButton_->setBackgroundImage(ui::Image::filled(palette::navigationBar, imageSize));
    // The handset dims a disabled button's background image.
    nextButton_->setBackgroundImage(ui::Image::filled(palette::navigationBar.withAlpha(0.85f * 0.5f), imageSize),
                                    ui::ControlState::Disabled);
    nextButton_->setCornerRadius(5);
    // Only this button gets a gap of 10 above it; the check box below gets 5.
    nextButton_->setFrame(ui::Rect{20, telephonefield_->frame().maxY() + 10, width, sy(44)});
    nextButton_->addTouchUpInside([this] { nextButton(); });
    view()->addSubview(nextButton_);

    checkBox_ = new ui::Button;
    checkBox_->setBackgroundImage(ui::Image::named("login_icon_pressed"));
    checkBox_->setBackgroundImage(ui::Image::named("login_icon_unchecked"), ui::ControlState::Selected);
    checkBox_->setFrame(ui::Rect{20, nextButton_->frame().maxY() + 5, sy(20), sx(20)});
    checkBox_->addTouchUpInside([this] { checkButton(checkBox_); });
    view()->addSubview(checkBox_);

    auto* agreementText = new ui::Label("已阅读并");
    agreementText->setFont(ui::Font::system(13));
    // Bottom-aligned with the check box: y is its maxY minus the label's height of 20, and the
    // link continues at the label's right edge.
    agreementText->setFrame(ui::Rect{checkBox_->frame().maxX() + 3, checkBox_->frame().maxY() - 20, 60, 20});
    view()->addSubview(agreementText);

    auto* link = new ui::Button;
    link->setTitle("同意协议使用");
    link->setTitleColor(palette::accent);
    link->setTitleFont(ui::Font::system(13));
    link->setFrame(ui::Rect{agreementText->frame().maxX(), agreementText->frame().maxY() - 20, 80, 20});
    link->addTouchUpInside([this] { userProtocol(); });
    view()->addSubview(link);
}

void RegisterViewController::checkButton(ui::Button* box) {
    // The enabled state takes the box's state before the flip. From unselected, a tap selects the
    // box and disables the button, and a second tap enables it again.
    nextButton_->setEnabled(box->isSelected());
    box->setSelected(!box->isSelected());
}

void RegisterViewController::nextButton() {
    const std::string number = telephonefield_->text();
    // The account is stored before the request, whatever the server answers.
    platform::UserDefaults::standard().setString("account", number);
    // The title is copied now, so the reply pushes the flow this request was made for.
    const std::string flow = titleStr_;
    requestVerifyCode(number, flow, net::whileAlive(this, [this, flow](std::optional<std::string> validid) {
                          auto* next = new VerifyViewController;
                          // A missing code id is passed on as an empty text.
                          next->setValidid(validid.value_or(""));
                          next->setIdentifier(flow);
                          if (auto* nav = navigationController()) nav->pushViewController(next, true);
                      }));
}

void RegisterViewController::userProtocol() {
    if (auto* nav = navigationController()) nav->pushViewController(new UserProtocolViewController, true);
}

}  // namespace account
