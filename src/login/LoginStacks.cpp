/*
 * Builds the two starting stacks for a user who is not logged in: each call returns a new
 * BaseNavigationController around a new root screen.
 */
#include "login/LoginStacks.h"

#include "login/LoginOrRegisterViewController.h"
#include "login/LoginViewController.h"
#include "screens/BaseNavigationController.h"

namespace login {

screens::BaseNavigationController* makeFirstRunStack() {
    return new screens::BaseNavigationController(new LoginOrRegisterViewController);
}

screens::BaseNavigationController* makeLoginStack() {
    return new screens::BaseNavigationController(new LoginViewController);
}

}  // namespace login
