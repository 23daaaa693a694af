#pragma once
// What a logout and a forced logout clear, in mirror image of a login: loginState and book false, the SIP engine
// shut down and the phone book dropped from the stored account's database; the logout also empties the push alias
// and forgets the user's name. The account, the login data, the call records, the recordings and the user's picture
// stay.
//
// The clean-up runs on a global queue while the login screen already shows. A login made on that screen waits for it
// (waitForSessionEnd) before it stores its own state and starts the engine, so the two never interleave.

#include <functional>

namespace store {

struct SessionEnd {
    bool clearAlias = false;
    bool removeUserName = false;
    std::function<void()> destroyEngine;

    // Queues the clean-up on a global queue and returns at once.
    void run() const;
};

// Returns when every clean-up queued so far has ended. Not on the main thread: the engine's shutdown may need it.
void waitForSessionEnd();

}  // namespace store
