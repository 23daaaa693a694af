#include "account/UserProtocolViewController.h"

#include "account/WebPages.h"
#include "common/Palette.h"
#include "ui/NavigationController.h"

namespace account {

void UserProtocolViewController::viewDidLoad() {
    setTitle("用户协议");
    view()->setBackgroundColor(palette::accountBackground);
    webView_ = new ui::WebView;
    // The page starts below the navigation bar, as the handset insets a screen's first scrolling view.
    const ui::Rect full = view()->frame();
    const double bar = ui::NavigationBar::kHeight;
    webView_->setFrame(ui::Rect{full.x, full.y + bar, full.width, full.height - bar});
    view()->addSubview(webView_);
    webView_->loadRequest(webPageUrl(kAgreementPage));
}

}  // namespace account
