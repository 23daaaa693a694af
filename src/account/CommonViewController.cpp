#include "account/CommonViewController.h"

#include "account/WebPages.h"
#include "platform/Log.h"
#include "ui/NavigationController.h"

namespace account {

void CommonViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    if (identifier_ != "identifier") {
        platform::log("系统通知");
        return;
    }
    webView_ = new ui::WebView;
    // The page starts below the navigation bar, as the handset insets a screen's first scrolling view.
    const ui::Rect full = view()->frame();
    const double bar = ui::NavigationBar::kHeight;
    webView_->setFrame(ui::Rect{full.x, full.y + bar, full.width, full.height - bar});
    view()->addSubview(webView_);
    webView_->loadRequest(webPageUrl(kFeaturesPage));
}

}  // namespace account
