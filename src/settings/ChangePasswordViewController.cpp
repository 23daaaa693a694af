#include "settings/ChangePasswordViewController.h"

#include "settings/PasswordView.h"
#include "ui/NavigationController.h"

namespace account {

void ChangePasswordViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    pwView_ = new PasswordView(view()->bounds());
    view()->addSubview(pwView_);
    // A screen the user has already left is not closed again.
    pwView_->callBack = [self = QPointer<ChangePasswordViewController>(this)] {
        if (!self) return;
        auto* nav = self->navigationController();
        if (nav && nav->topViewController() == self) nav->popViewController(true);
    };
}

}  // namespace account
