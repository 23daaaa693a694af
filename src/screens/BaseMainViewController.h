#pragma once
// Base of the screens a logged-in user sees: white, with light status-bar content.

#include "ui/ViewController.h"

namespace screens {

class BaseMainViewController : public ui::ViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
};

}  // namespace screens
