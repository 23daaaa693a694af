/*
 * Shows the user agreement from the web site in a web view under the title "用户协议".
 */
#include "account/UserProtocolViewController.h"

#include "account/WebPages.h"
#include "common/Palette.h"

namespace account {

void UserProtocolViewController::viewDidLoad() {
    setTitle("用户协议");
    view()->setBackgroundColor(palette::accountBackground);
    webView_ = addWebPage(view(), kAgreementPage);
}

}  // namespace account
