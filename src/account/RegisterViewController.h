#pragma once
// Registration ("注册") and password recovery ("找回密码"): one screen whose title text says which it is.

#include <string>

#include "app/BaseViewController.h"

class RegisterViewController : public BaseViewController {
    Q_OBJECT
public:
    void setTitleStr(const std::string& titleStr);
    const std::string& titleStr() const { return titleStr_; }

private:
    std::string titleStr_;
};
