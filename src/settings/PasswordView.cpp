/*
 * Builds the form from the top down, placing each prompt, field and button below the previous
 * element's maxY. Starting to edit a field animates the view up by passwordFormLift. moveHome
 * animates it back to y 0 once no field of the form is editing. sureButtonClicK first checks the
 * new password locally with passwordRefusal and only then sends changePassword. The reply handler
 * runs callBack only while the view still exists.
 */
#include "settings/PasswordView.h"

#include <QPointer>

#include "common/Palette.h"
#include "net/UserData.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/MyTextField.h"
#include "settings/SettingsRequests.h"
#include "settings/SettingsRules.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Toast.h"

namespace account {
namespace {

using layout::sx;
using layout::sy;

constexpr double kLiftSeconds = 0.3;
constexpr const char* kSuccessImage = "设置成功@2x_03";
constexpr const char* kChangeRefused = "密码修改失败";

ui::Label* makePrompt(const std::string& text, double top, ui::View* parent) {
    auto* label = new ui::Label(text, parent);
    label->setTextColor(palette::accent);
    label->setFont(ui::Font::system(sx(16)));
    // Width 170 and height 44 are fixed points, not scaled like the left margin.
    label->setFrame(ui::Rect{sx(20), top, 170, 44});
    return label;
}

}  // namespace

PasswordView::PasswordView(const ui::Rect& frame) : ui::View(frame) {
    setObjectName("passwordView");
    greateUI();
    // A touch on the form outside the fields closes the keyboard and lowers the form.
    setOnTouchesBegan([this] { restore(); });
}

ui::TextField* PasswordView::makeField(const std::string& placeholder, double top) {
    auto* field = new ui::TextField(this);
    applyRoundedRectBorder(field);
    field->setPlaceholder(placeholder);
    field->setPlaceholderFont(ui::Font::boldSystem(sx(17)));
    field->setSecureTextEntry(true);
    field->setKeyboardType(ui::KeyboardType::Twitter);
    field->setFrame(ui::Rect{20, top, frame().width - 40, sy(44)});
    field->onBeginEditing = [this](ui::TextField* f) { textFieldDidBeginEditing(f); };
    // Editing that moves on to another field of the form leaves the form where that field wants it.
    field->onEndEditing = [this](ui::TextField*) {
        if (!oldField_->isEditing() && !newField_->isEditing() && !confirmField_->isEditing()) moveHome();
    };
    field->shouldReturn = [this](ui::TextField*) {
        // Return closes the keyboard and lowers the form instead of moving to the next field.
        restore();
        return true;
    };
    return field;
}

void PasswordView::greateUI() {
    const ui::Label* oldPrompt = makePrompt("请输入原始密码", sy(100), this);
    // Each field is made after its prompt, because its top comes from the prompt's frame plus 5.
    oldField_ = makeField("请输入原始密码", oldPrompt->frame().maxY() + 5);
    const ui::Label* newPrompt = makePrompt("请设置新密码", oldField_->frame().maxY() + sy(20), this);
    newField_ = makeField("请输入新密码（6-12位）", newPrompt->frame().maxY() + 5);
    confirmField_ = makeField("请再次输入密码", newField_->frame().maxY() + 10);

    sureButton_ = new ui::Button(this);
    sureButton_->setTitle("确定");
    sureButton_->setTitleColor(palette::white);
    sureButton_->setBackgroundColor(palette::navigationBar);
    sureButton_->setCornerRadius(5);
    sureButton_->setFrame(ui::Rect{20, confirmField_->frame().maxY() + 50, frame().width - 40, sy(44)});
    sureButton_->addTouchUpInside([this] { sureButtonClicK(); });
}

void PasswordView::textFieldDidBeginEditing(ui::TextField* field) {
    const int lift = passwordFormLift(field->frame().y, frame().height);
    // A lift below 1, such as 0 for a field already high enough, leaves the frame alone.
    if (lift < 1) return;
    // A lift of 80, for example, moves the form to y = -80 at the same width and height.
    const ui::Rect lifted{0, -static_cast<double>(lift), frame().width, frame().height};
    ui::animate(kLiftSeconds, [this, lifted] { setFrame(lifted); });
}

void PasswordView::restore() {
    endEditing();
    moveHome();
}

void PasswordView::moveHome() {
    const ui::Rect home{0, 0, frame().width, frame().height};
    // Animates only when the form is lifted, so restoring a form already at home does nothing
    // visible.
    if (frame().y != home.y) ui::animate(kLiftSeconds, [this, home] { setFrame(home); });
}

void PasswordView::sureButtonClicK() {
    restore();
    const std::string fresh = newField_->text();
    // On a refusal only the message shows; nothing is sent and the texts stay as typed.
    if (const auto refusal = passwordRefusal(fresh, confirmField_->text())) {
        ui::showMessage(*refusal);
        return;
    }
    // The outcome shows even when the form has gone; only its owner's callback needs it.
    changePassword(platform::UserDefaults::standard().stringForKey("account"), oldField_->text(), fresh,
                   UserData::sharedInstance().token(), [self = QPointer<PasswordView>(this)](bool accepted) {
                       if (!accepted) {
                           ui::showMessage(kChangeRefused);
                           return;
                       }
                       if (self && self->callBack) self->callBack();
                       ui::showImageMessage(kSuccessImage, 1);
                   });
}

}  // namespace account
