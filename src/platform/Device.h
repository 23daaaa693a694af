#pragma once
// Facts about the device and the installed app.

#include <string>

namespace platform::device {

// The device's vendor identifier: an upper-case UUID made on first use and kept in the Config folder.
std::string identifierForVendor();

// The app's short version string, e.g. "1.0.0".
std::string shortVersion();

// The handset system version the app behaves as (a setting, "10.0" by default), and its major number.
std::string systemVersion();
int systemMajorVersion();

}  // namespace platform::device
