#pragma once
// What a successful login or relogin does with the account server's reply: the login data, the SIP credentials
// and the start of the SIP registration on a fresh serial queue labelled "book". The SIP engine is the one the app
// installed at start-up (sip::callEngine).

#include <functional>
#include <optional>

#include "net/NetManager.h"

namespace ui {
class ViewController;
}

namespace login {

// Stores the reply in UserData and hands its SIP values to the SIP engine, then starts the registration. A reply
// without the four SIP values as texts (extension, password, serverip, serverport) starts nothing; returns
// whether the registration was started. Runs on any thread (the request's own queue).
bool startSession(const Json& reply);

// The login's own success on top of that (from the request's queue): the account and login state stored, the push
// alias set, the session started, and a new main screen made the key window's root on the main thread. It first
// waits for the clean-up of a logout still under way (store::SessionEnd), so it never runs on the main thread.
void completeLogin(const std::string& number, const Json& reply);

// What completeLogin makes the key window's root: the app installs its tab shell at start-up. Until then a login
// completes without changing the root.
void setMainScreenFactory(std::function<ui::ViewController*()> make);

}  // namespace login
