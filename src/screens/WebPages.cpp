/*
 * Joins the configured site with a page path and opens that page in a web view placed under the
 * navigation bar of a given view.
 */
#include "screens/WebPages.h"

#include "platform/Settings.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

namespace account {

std::string webPageUrl(std::string_view path) {
    std::string site = platform::Settings::value(platform::Setting::WebSite);
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + std::string(path);
}

ui::WebView* addWebPage(ui::View* view, std::string_view path) {
    auto* page = new ui::WebView;
    const ui::Rect full = view->frame();
    const double bar = ui::NavigationBar::kHeight;
    // Placed at the view's frame origin shifted down by the bar height, with the height shrunk by
    // the same amount.
    page->setFrame(ui::Rect{full.x, full.y + bar, full.width, full.height - bar});
    view->addSubview(page);
    page->loadRequest(webPageUrl(path));
    return page;
}

}  // namespace account
