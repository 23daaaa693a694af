#include "login/LoginStacks.h"

#include "app/BaseNavigationController.h"
#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"

namespace login {

BaseNavigationController* makeFirstRunStack() {
    return new BaseNavigationController(new LoginOrRegisterViewController);
}

BaseNavigationController* makeLoginStack() {
    return new BaseNavigationController(new LoginViewController);
}

}  // namespace login
