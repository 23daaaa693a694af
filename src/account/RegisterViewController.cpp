#include "account/RegisterViewController.h"

void RegisterViewController::setTitleStr(const std::string& titleStr) {
    titleStr_ = titleStr;
    setTitle(titleStr);
}
