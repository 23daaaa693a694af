#pragma once
// The password-change form: the current password, the new one typed twice, and "确定". The new password must hold
// 6 to 12 characters and match its confirmation before anything is sent; only a reply that accepts the change
// runs the view's callBack (its screen closes) and shows the success image, anything else leaves the texts in
// place. While a field is edited the form rises so that the field ends 336 points above the form's bottom.

#include <functional>

#include "ui/View.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace account {

class PasswordView : public ui::View {
    Q_OBJECT
public:
    explicit PasswordView(const ui::Rect& frame);

    // Runs after an accepted change, on the main thread.
    std::function<void()> callBack;

    // "确定".
    void sureButtonClicK();

    ui::TextField* oldField() const { return oldField_; }
    ui::TextField* newField() const { return newField_; }
    ui::TextField* confirmField() const { return confirmField_; }
    ui::Button* sureButton() const { return sureButton_; }

private:
    void greateUI();
    ui::TextField* makeField(const std::string& placeholder, double top);
    void textFieldDidBeginEditing(ui::TextField* field);
    // Ends editing and brings the form back.
    void restore();
    void moveHome();

    ui::TextField* oldField_ = nullptr;
    ui::TextField* newField_ = nullptr;
    ui::TextField* confirmField_ = nullptr;
    ui::Button* sureButton_ = nullptr;
};

}  // namespace account
