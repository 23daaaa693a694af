/*
 * Stores the title text and shows it as the screen's title, so titleStr() and the visible title
 * always match.
 */
#include "account/RegisterViewController.h"

namespace account {

void RegisterViewController::setTitleStr(const std::string& titleStr) {
    titleStr_ = titleStr;
    setTitle(titleStr);
}

}  // namespace account
