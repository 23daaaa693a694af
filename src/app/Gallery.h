#pragma once
// Renders every screen and state the app has to PNG files, headless, so a person can look at them.

#include <string>

namespace gallery {

// Writes one PNG per screen into `folder`; returns the process exit status.
int render(const std::string& folder);

}  // namespace gallery
