#pragma once
// The two stacks a user who is not logged in starts from.

#include "screens/BaseNavigationController.h"

namespace login {

// A new navigation container over a new first-run screen (no account stored yet).
screens::BaseNavigationController* makeFirstRunStack();
// A new navigation container over a new login screen.
screens::BaseNavigationController* makeLoginStack();

}  // namespace login
