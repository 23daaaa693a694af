#pragma once
// Base of the account screens (login, registration, verification, passwords): grey background, the navigation
// bar shown, and the view lifted above the keyboard while one of its fields is edited.

#include "screens/KeyboardLift.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace screens {

class BaseViewController : public ui::ViewController {
    Q_OBJECT
public:
    // Subclasses hand each of their text fields to this, which makes the screen its delegate.
    void adoptTextField(ui::TextField* field);

    // The keyboard lift and drop; public so a field's delegate can reach them.
    void textFieldDidBeginEditing(ui::TextField* field);
    void textFieldDidEndEditing(ui::TextField* field);
    bool textFieldShouldReturn(ui::TextField* field);
    void touchesBegan();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    KeyboardLift lift_{this};
};

}  // namespace screens
