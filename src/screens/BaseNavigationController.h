#pragma once
// The navigation container of every tab and of the login screens: white titles and items on the theme colour.

#include "ui/NavigationController.h"

namespace screens {

class BaseNavigationController : public ui::NavigationController {
    Q_OBJECT
public:
    explicit BaseNavigationController(ui::ViewController* root);

protected:
    void viewDidLoad() override;
};

}  // namespace screens
