#pragma once
// The pages of the service's web site the app shows, and their addresses on the configured site.

#include <string>
#include <string_view>

namespace account {

inline constexpr std::string_view kAgreementPage = "/App_agreement.html";
inline constexpr std::string_view kFeaturesPage = "/iOS.html";

// The web-site setting followed by the path.
std::string webPageUrl(std::string_view path);

}  // namespace account
