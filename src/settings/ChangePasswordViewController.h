#pragma once
// "修改密码": hosts the password-change form; an accepted change closes the screen.

#include <QPointer>

#include "screens/BaseMainViewController.h"
#include "settings/PasswordView.h"

namespace account {

class ChangePasswordViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    PasswordView* pwView() const { return pwView_; }

protected:
    void viewDidLoad() override;

private:
    QPointer<PasswordView> pwView_;
};

}  // namespace account
