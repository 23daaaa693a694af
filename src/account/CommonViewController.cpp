#include "account/CommonViewController.h"

#include "platform/Log.h"
#include "screens/WebPages.h"

namespace account {

// Only the identifier "identifier" gets the web site's feature page. Any other identifier logs and
// returns, which leaves the page empty and webView_ null.
void CommonViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    if (identifier_ != "identifier") {
        platform::log("系统通知");
        return;
    }
    webView_ = addWebPage(view(), kFeaturesPage);
}

}  // namespace account
