#pragma once
// The forced logout that follows the "offline" alert: the account logged in on another device, so this one leaves
// the logged-in state. The account number, the user's name and department, the login data and the call records stay.

#include <functional>

namespace push {

struct ForcedLogout {
    std::function<void()> destroyEngine;   // shuts the SIP engine down
    std::function<void()> showLoginStack;  // makes the login stack the window's root (main thread)

    // Clears loginState and book, destroys the engine and drops the phone book on a global queue (store::SessionEnd);
    // the login stack comes at once on the main thread, without waiting for that clean-up.
    void run() const;
};

}  // namespace push
