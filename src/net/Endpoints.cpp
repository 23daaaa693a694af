/*
 * Builds full request URLs: the account server setting with its trailing slashes removed, followed
 * by the path.
 */
#include "net/Endpoints.h"

#include "platform/Settings.h"

namespace endpoints {

std::string url(std::string_view path) {
    std::string base = platform::Settings::value(platform::Setting::AccountServer);
    while (base.ends_with('/')) base.pop_back();
    // For example, a setting "srv//" and the path "/verifyvalid" give "srv/verifyvalid"; since
    // every path starts with "/", one slash joins them.
    return base.append(path);
}

}  // namespace endpoints
