#pragma once
// Registration ("注册") and password recovery ("找回密码"): one screen whose title text says which it is.

#include <string>

#include "screens/BaseViewController.h"

namespace account {

class RegisterViewController : public screens::BaseViewController {
    Q_OBJECT
public:
    void setTitleStr(const std::string& titleStr);
    const std::string& titleStr() const { return titleStr_; }

private:
    std::string titleStr_;
};

}  // namespace account
