#pragma once
// Notifications a desktop user sees: through the desktop's notification service (freedesktop.org, on the session
// bus) when there is one. Returns false when there is none, so the caller can show them another way.

#include <string>

namespace platform::desktop {

bool notify(const std::string& title, const std::string& body);
// Whether the desktop has a notification service.
bool available();
// Withdraws the notifications this process showed.
void closeAll();

}  // namespace platform::desktop
