#pragma once
// The tab shell: dial pad, call records, contacts and "我", each in its own navigation container.

#include <functional>
#include <string>

#include "ui/TabBarController.h"

namespace app {

class BaseTabBarController : public ui::TabBarController {
    Q_OBJECT
public:
    // The screen of the given class name (null for a name the app does not know).
    static ui::ViewController* makeScreen(const std::string& className);

protected:
    void viewDidLoad() override;
};

}  // namespace app
