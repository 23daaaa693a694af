/*
 * Shows the agreement page in a web view on the account background; nothing else is set up.
 */
#include "login/UserProtocolViewController.h"

#include "common/Palette.h"
#include "screens/WebPages.h"

namespace account {

void UserProtocolViewController::viewDidLoad() {
    setTitle("用户协议");
    view()->setBackgroundColor(palette::accountBackground);
    webView_ = addWebPage(view(), kAgreementPage);
}

}  // namespace account
