#pragma once
// The two stacks a user who is not logged in starts from.

#include "app/BaseNavigationController.h"

namespace login {

// A new navigation container over a new first-run screen (no account stored yet).
BaseNavigationController* makeFirstRunStack();
// A new navigation container over a new login screen.
BaseNavigationController* makeLoginStack();

}  // namespace login
