#include "account/WebPages.h"

#include "platform/Settings.h"

namespace account {

std::string webPageUrl(std::string_view path) {
    std::string site = platform::Settings::value(platform::Setting::WebSite);
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + std::string(path);
}

}  // namespace account
