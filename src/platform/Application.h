#pragma once
// The application's state as the handset would report it, the badge number and local notifications.
// On the desktop the window decides the state (active: focused and shown; inactive: shown but not focused;
// background: minimised or hidden); whoever owns the window reports changes with setApplicationState.

#include <functional>
#include <string>

namespace platform::application {

enum class State { Active, Inactive, Background };

State state();
void setState(State state);

// The number shown on the app's icon (0: none).
int badgeNumber();
void setBadgeNumber(int number);

// A local notification with a text (may be empty); presented at once.
void presentLocalNotification(const std::string& body);
void cancelAllLocalNotifications();

// How notifications and the badge reach the user; the app installs a presenter at start-up (tests a recorder).
struct Presenter {
    std::function<void(const std::string& body)> notify;
    std::function<void()> cancelAll;
    std::function<void(int)> badgeChanged;
};
void setPresenter(Presenter presenter);

}  // namespace platform::application
