#pragma once
// The pages of the service's web site the app shows, and their addresses on the configured site.

#include <string>
#include <string_view>

namespace ui {
class View;
class WebView;
}  // namespace ui

namespace account {

inline constexpr std::string_view kAgreementPage = "/App_agreement.html";
inline constexpr std::string_view kFeaturesPage = "/iOS.html";

// The web-site setting followed by the path.
std::string webPageUrl(std::string_view path);

// A web view over `view` below the navigation bar (as the handset insets a screen's first scrolling view), loading
// the site's page at `path`.
ui::WebView* addWebPage(ui::View* view, std::string_view path);

}  // namespace account
